# Debian packages (cpack -G DEB in the build folder, or scripts/package.sh):
#   rigprobe      the install component "runtime": the libraries, rigprobe, its desktop entry
#                 and icon, rigprobe-json and its manual page; its dependencies come from
#                 dpkg-shlibdeps.
#                 Also rigprobe-eval and its manual page; its libedit2 comes from dpkg-shlibdeps.
#   rigprobe-dev  the component "dev": headers, the CMake package, the pkg-config files and the
#                 unversioned links; it depends on rigprobe of the same version and on the
#                 development packages of the modules its pkg-config files require.

# The Debian development package of each pkg-config module a library requires privately.
set(family_debian_dev_packages
    x11 libx11-dev
    uuid uuid-dev
    libpcre2-8 libpcre2-dev
    pam libpam0g-dev
    simdjson libsimdjson-dev)

get_property(family_modules GLOBAL PROPERTY FAMILY_PRIVATE_MODULES)
list(REMOVE_DUPLICATES family_modules)
set(family_dev_depends "")
foreach(module IN LISTS family_modules)
  list(FIND family_debian_dev_packages ${module} at)
  if(at LESS 0)
    message(FATAL_ERROR "No Debian package is known for the pkg-config module ${module}")
  endif()
  math(EXPR at "${at} + 1")
  list(GET family_debian_dev_packages ${at} package)
  list(APPEND family_dev_depends ${package})
endforeach()
list(SORT family_dev_depends)
string(JOIN ", " family_dev_depends ${family_dev_depends})

set(CPACK_PACKAGE_NAME rigprobe)
set(CPACK_PACKAGE_VENDOR "rigprobe family")
set(CPACK_PACKAGE_CONTACT "rigprobe family maintainers <rigprobe@localhost>")
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME rigprobe)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "device-check launcher and the rigprobe family's shared libraries
rigprobe opens the device-check dialog once per desktop. The package also carries the
family's shared libraries: the value core, toolbelt (collections, text and path functions),
jsonkit (JSON and error reports) and procrun (child processes).")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
# A shlibs file, so that packages built against the libraries depend on this version or later.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# dpkg-shlibdeps looks for the family's own libraries where the build left them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "")
foreach(lib core toolbelt jsonkit procrun zvobj zvwinapi devicecheck)
  if(TARGET ${lib})
    get_target_property(dir ${lib} BINARY_DIR)
    list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${dir})
  endif()
endforeach()

set(CPACK_DEBIAN_DEV_PACKAGE_NAME rigprobe-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${family_dev_depends}")
set(CPACK_DEBIAN_DEV_DESCRIPTION
    "development files of the rigprobe family's libraries
Headers under /usr/include/rigprobe, the CMake package RigprobeFamily (targets rigprobe::core,
rigprobe::toolbelt, rigprobe::jsonkit, rigprobe::procrun) and the pkg-config modules rigprobe-core,
rigprobe-toolbelt, rigprobe-jsonkit and rigprobe-procrun.")

include(CPack)
