# Install rules shared by the libraries of the family.
#
# Every library is installed as librigprobe-<name>.so.<major>.<minor>.<patch> with the SONAME
# librigprobe-<name>.so.<major>, so that the value core's "core" cannot collide with another
# package's library in /usr/lib; the version is the project's. The shared objects of each
# library go to an install component of their own, "lib<name>" (the Debian package
# librigprobe-<name><major>, cmake/FamilyPackage.cmake); headers, the unversioned link, the CMake
# package and the pkg-config files go to "dev"; the programs and their manual pages to
# "runtime". Headers land under <includedir>/rigprobe, so that users write
# <rigprobe/core/value.h> as the source tree does, with no include path of their own.

set(FAMILY_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
set(FAMILY_PKGCONFIG_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/rigprobe-library.pc.in)
set(FAMILY_SYMBOLS_DIR ${CMAKE_CURRENT_LIST_DIR}/symbols)

# family_versioned(<target>): the file name and SONAME scheme above, and the symbols it exports:
# those its version script cmake/symbols/<target>.map.in names, each with its version
# (cmake/symbols/README.md). A library names every library it needs, the C library too, so that
# it loads and resolves without the help of the program that loads it.
function(family_versioned target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME rigprobe-${target}
                        VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  set_property(GLOBAL APPEND PROPERTY FAMILY_LIBRARIES ${target})
  set(map ${PROJECT_BINARY_DIR}/symbols/${target}.map)
  configure_file(${FAMILY_SYMBOLS_DIR}/${target}.map.in ${map} @ONLY)
  target_link_options(${target} PRIVATE "LINKER:--version-script=${map}"
                      "LINKER:--push-state,--no-as-needed,-lc,--pop-state")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  # The sanitizers' and the fuzzer's run-time functions come with the program, not the library.
  if(NOT FAMILY_SANITIZE AND NOT FAMILY_FUZZ)
    target_link_options(${target} PRIVATE "LINKER:--no-undefined")
  endif()
  if(FAMILY_TESTS)
    add_test(NAME symbols.${target}
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/check_symbols.sh $<TARGET_FILE:${target}>)
  endif()
endfunction()

# family_install_library(<target> HEADERS <folder> DESCRIPTION <text> [LIBS_PRIVATE <flag>...])
# installs a library of the family with its headers (<folder>, e.g. include/rigprobe/core,
# installed as <includedir>/rigprobe/core) and writes its pkg-config file rigprobe-<target>.pc.
# DESCRIPTION is one line, the summary of its package too. LIBS_PRIVATE names the system
# libraries it links privately (-luuid): they go to Libs.private, never to Requires.private,
# whose Cflags pkg-config would hand to every user although no installed header needs them.
function(family_install_library target)
  cmake_parse_arguments(FL "" "HEADERS;DESCRIPTION" "LIBS_PRIVATE" ${ARGN})
  family_versioned(${target})
  set_property(TARGET ${target} PROPERTY FAMILY_DESCRIPTION "${FL_DESCRIPTION}")
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${FAMILY_INSTALL_INCLUDEDIR}>)
  install(TARGETS ${target} EXPORT FamilyTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT lib${target}
          NAMELINK_COMPONENT dev)
  install(DIRECTORY ${FL_HEADERS} DESTINATION ${FAMILY_INSTALL_INCLUDEDIR}/rigprobe COMPONENT dev)
  set_property(GLOBAL APPEND PROPERTY FAMILY_PUBLIC_HEADER_DIRS ${CMAKE_CURRENT_SOURCE_DIR}/include)

  # Which family libraries this one links publicly: their modules are required too.
  get_target_property(links ${target} LINK_LIBRARIES)
  set(requires "")
  foreach(lib IN LISTS links)
    if(lib STREQUAL "core" AND NOT target STREQUAL "core")
      list(APPEND requires rigprobe-core)
    endif()
  endforeach()

  # The prefix is the one of the install, not of the configure step: cpack installs to /usr,
  # a staged install elsewhere.
  set(name ${target})
  set(description "${FL_DESCRIPTION}")
  set(version ${PROJECT_VERSION})
  string(JOIN ", " requires ${requires})
  string(JOIN " " libs_private ${FL_LIBS_PRIVATE})
  set(libdir ${CMAKE_INSTALL_LIBDIR})
  set(includedir ${FAMILY_INSTALL_INCLUDEDIR})
  set(prefix "@CMAKE_INSTALL_PREFIX@")
  set(pc_in ${PROJECT_BINARY_DIR}/pkgconfig/rigprobe-${target}.pc.in)
  configure_file(${FAMILY_PKGCONFIG_TEMPLATE} ${pc_in} @ONLY)
  install(CODE "configure_file(\"${pc_in}\"
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${libdir}/pkgconfig/rigprobe-${target}.pc\"
                  @ONLY)
                message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${libdir}/pkgconfig/rigprobe-${target}.pc\")"
          COMPONENT dev)
endfunction()

# family_install_outside(<target> DESCRIPTION <text>): a stand-in for one of the maker's outside
# libraries. The family's program and libraries load it, so it ships with them; it offers no
# headers to build against, and is in the CMake package only so that a library that loads it
# names it there.
function(family_install_outside target)
  cmake_parse_arguments(FO "" "DESCRIPTION" "" ${ARGN})
  family_versioned(${target})
  set_property(TARGET ${target} PROPERTY FAMILY_DESCRIPTION "${FO_DESCRIPTION}")
  install(TARGETS ${target} EXPORT FamilyTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT lib${target} NAMELINK_SKIP)
endfunction()

# family_install_compressed(<file> <destination> <component> [RENAME <name>]): installs <file>
# compressed with gzip -9n (manual pages, the Debian changelog), as Debian wants them.
function(family_install_compressed file destination component)
  cmake_parse_arguments(FC "" "RENAME" "" ${ARGN})
  get_filename_component(name ${file} NAME)
  if(FC_RENAME)
    set(name ${FC_RENAME})
  endif()
  string(MAKE_C_IDENTIFIER "${destination}/${name}" id)
  set(out ${PROJECT_BINARY_DIR}/compressed/${id}/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${file} ${out}
    DEPENDS ${file} VERBATIM)
  add_custom_target(compress_${id} ALL DEPENDS ${out})
  install(FILES ${out} DESTINATION ${destination} COMPONENT ${component})
endfunction()

# family_install_manpage(<page> <component>): a manual page, <name>.<section>.
function(family_install_manpage page component)
  get_filename_component(ext ${page} LAST_EXT)
  string(SUBSTRING "${ext}" 1 1 section)
  family_install_compressed(${page} ${CMAKE_INSTALL_MANDIR}/man${section} ${component})
endfunction()
