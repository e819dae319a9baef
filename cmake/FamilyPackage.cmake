# Debian packages (cpack -G DEB in the build folder, or scripts/package.sh), one per install
# component (cmake/FamilyInstall.cmake):
#   librigprobe-<name><major>  "lib<name>": one shared library, named after its SONAME
#                              librigprobe-<name>.so.<major>; its shlibs file asks for this
#                              version or later, an ldconfig trigger registers it.
#   rigprobe                   "runtime": the program rigprobe, its desktop entry and icon, the
#                              command-line tools of tools/ and the manual pages.
#   librigprobe-dev            "dev": headers, the CMake package, the pkg-config files and the
#                              unversioned links; it depends on the library packages of the same
#                              version.
#   <package>-dbgsym           the debug symbols of each package's programs and libraries, which
#                              are stripped.
# Every package carries the copyright file (cmake/debian/copyright) and the Debian changelog in
# /usr/share/doc/<package>. The dependencies on system libraries and between the packages come
# from dpkg-shlibdeps, so each library package depends on what its library links, and nothing
# else: a program that uses toolbelt alone brings in neither X11, PAM nor simdjson.

set(CPACK_PACKAGE_NAME rigprobe)
set(CPACK_PACKAGE_VENDOR "rigprobe family")
set(CPACK_PACKAGE_CONTACT "rigprobe family developers <rigprobe@users.noreply.github.com>")
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(FAMILY_DEBIAN_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SOURCE rigprobe)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/dbgsym.cmake)
set(family_debian_dir ${CMAKE_CURRENT_LIST_DIR}/debian)

# family_debian_docs(<component> <package>): the copyright file and the changelog of a package.
set(family_changelog ${PROJECT_BINARY_DIR}/debian/changelog.Debian)
configure_file(${family_debian_dir}/changelog.in ${family_changelog} @ONLY)
function(family_debian_docs component package)
  install(FILES ${family_debian_dir}/copyright
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  family_install_compressed(${family_changelog} ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
                            ${component})
endfunction()

# The packages of the libraries.
get_property(family_libraries GLOBAL PROPERTY FAMILY_LIBRARIES)
set(family_library_components "")
set(family_shlibs "")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "")
foreach(lib IN LISTS family_libraries)
  string(TOUPPER "lib${lib}" component)
  set(package librigprobe-${lib}${PROJECT_VERSION_MAJOR})
  list(APPEND family_library_components lib${lib})
  get_target_property(summary ${lib} FAMILY_DESCRIPTION)
  set(CPACK_DEBIAN_${component}_PACKAGE_NAME ${package})
  set(CPACK_DEBIAN_${component}_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_${component}_DESCRIPTION "${summary}
This package holds the shared library librigprobe-${lib}.so.${PROJECT_VERSION_MAJOR}
of the rigprobe family.")
  set(CPACK_DEBIAN_${component}_PACKAGE_CONTROL_EXTRA ${family_debian_dir}/triggers)
  family_debian_docs(lib${lib} ${package})
  string(APPEND family_shlibs
         "librigprobe-${lib} ${PROJECT_VERSION_MAJOR} ${package} (>= ${FAMILY_DEBIAN_VERSION})\n")
  get_target_property(dir ${lib} BINARY_DIR)
  list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${dir})
endforeach()
# dpkg-shlibdeps finds the family's libraries in the build folder (the private dirs above) and
# their dependency in the shlibs file of the package tree they lie in: the nearest folder above
# them with a DEBIAN folder, the build folder. The lines are those of the packages' own shlibs.
file(WRITE ${PROJECT_BINARY_DIR}/DEBIAN/shlibs "${family_shlibs}")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME rigprobe)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "device-check launcher and tools of the rigprobe family
rigprobe opens the device-check dialog once per desktop. The package also
carries the family's command-line tools, such as rigprobe-json, which checks
and lays out JSON texts.")
family_debian_docs(runtime rigprobe)

set(CPACK_DEBIAN_DEV_PACKAGE_NAME librigprobe-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DEPENDS ${family_library_components})
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_DEV_DESCRIPTION "development files of the rigprobe family's libraries
Headers under /usr/include/rigprobe, the CMake package RigprobeFamily (targets
rigprobe::core, rigprobe::toolbelt, rigprobe::jsonkit, rigprobe::procrun and
rigprobe::x11desktop) and a pkg-config module for each library
(rigprobe-core, ...).")
family_debian_docs(dev librigprobe-dev)

set(CPACK_COMPONENTS_ALL runtime dev ${family_library_components})
include(CPack)
