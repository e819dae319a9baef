# Install rules shared by the libraries of the family.
#
# Every library is installed as librigprobe-<name>.so.<major>.<minor>.<patch> with the SONAME
# librigprobe-<name>.so.<major>, so that the value core's "core" cannot collide with another
# package's library in /usr/lib; the version is the project's. The shared objects go to the
# "runtime" component; headers, the unversioned link, the CMake package and the pkg-config
# files go to "dev". Headers land under <includedir>/rigprobe, so that users write
# <rigprobe/core/value.h> as the source tree does, with no include path of their own.

set(FAMILY_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
set(FAMILY_PKGCONFIG_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/rigprobe-library.pc.in)

# family_versioned(<target>): the file name and SONAME scheme above.
function(family_versioned target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME rigprobe-${target}
                        VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
endfunction()

# family_install_library(<target> HEADERS <folder> DESCRIPTION <text>
#                        [REQUIRES_PRIVATE <pkg-config module>...] [LIBS_PRIVATE <flag>...])
# installs a library of the family with its headers (<folder>, e.g. include/rigprobe/core,
# installed as <includedir>/rigprobe/core) and writes its pkg-config file rigprobe-<target>.pc. REQUIRES_PRIVATE names
# the pkg-config modules of the system libraries it links privately, LIBS_PRIVATE the ones
# without a module.
function(family_install_library target)
  cmake_parse_arguments(FL "" "HEADERS;DESCRIPTION" "REQUIRES_PRIVATE;LIBS_PRIVATE" ${ARGN})
  family_versioned(${target})
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${FAMILY_INSTALL_INCLUDEDIR}>)
  install(TARGETS ${target} EXPORT FamilyTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev)
  install(DIRECTORY ${FL_HEADERS} DESTINATION ${FAMILY_INSTALL_INCLUDEDIR}/rigprobe COMPONENT dev)
  set_property(GLOBAL APPEND PROPERTY FAMILY_PUBLIC_HEADER_DIRS ${CMAKE_CURRENT_SOURCE_DIR}/include)
  set_property(GLOBAL APPEND PROPERTY FAMILY_PRIVATE_MODULES ${FL_REQUIRES_PRIVATE})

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
  string(JOIN ", " requires_private ${FL_REQUIRES_PRIVATE})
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

# family_install_outside(<target>): a stand-in for one of the maker's outside libraries. The
# family's program and libraries load it, so it ships with them; it offers no headers to build
# against, and is in the CMake package only so that a library that loads it names it there.
function(family_install_outside target)
  family_versioned(${target})
  install(TARGETS ${target} EXPORT FamilyTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_SKIP)
endfunction()
