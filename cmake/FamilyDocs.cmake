# API reference: `cmake --build <dir> --target docs` runs doxygen over the README (the main
# page) and the installed headers and writes <dir>/docs/html. A warning fails the target, and so
# does a public function or class without its description, or a public function whose
# description does not say what it raises.
find_package(Doxygen)
if(NOT DOXYGEN_FOUND)
  message(STATUS "doxygen not found: no docs target")
  return()
endif()

get_property(family_header_dirs GLOBAL PROPERTY FAMILY_PUBLIC_HEADER_DIRS)
set(DOXYGEN_PROJECT_NAME "rigprobe family")
set(DOXYGEN_PROJECT_BRIEF "C++ API of the value core, toolbelt, jsonkit and procrun")
set(DOXYGEN_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/docs)
set(DOXYGEN_FILE_PATTERNS *.h)
# The export macros of api.h mean nothing to a reader (see PREDEFINED).
set(DOXYGEN_EXCLUDE_PATTERNS */api.h)
set(DOXYGEN_RECURSIVE YES)
# Paths as a user includes them: "rigprobe/core/value.h".
set(DOXYGEN_FULL_PATH_NAMES YES)
set(DOXYGEN_STRIP_FROM_PATH ${family_header_dirs})
set(DOXYGEN_STRIP_FROM_INC_PATH ${family_header_dirs})
set(DOXYGEN_EXTRACT_ALL NO)
set(DOXYGEN_EXTRACT_PRIVATE NO)
set(DOXYGEN_WARN_IF_UNDOCUMENTED YES)
set(DOXYGEN_WARN_IF_DOC_ERROR YES)
set(DOXYGEN_WARN_NO_PARAMDOC NO)
set(DOXYGEN_WARN_AS_ERROR FAIL_ON_WARNINGS)
set(DOXYGEN_QUIET YES)
set(DOXYGEN_GENERATE_LATEX NO)
set(DOXYGEN_HAVE_DOT NO)
set(DOXYGEN_JAVADOC_AUTOBRIEF YES)
# The headers' own // comments are the reference text; the filter hands them to doxygen, and a
# comment above a run of declarations describes each of them.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(DOXYGEN_FILTER_PATTERNS
    "*.h=${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/doxygen_comments.py")
set(DOXYGEN_DISTRIBUTE_GROUP_DOC YES)
# Internals of the headers: inline helpers and representations behind the public types.
set(DOXYGEN_EXCLUDE_SYMBOLS detail "*::detail")
set(DOXYGEN_ENABLE_PREPROCESSING YES)
set(DOXYGEN_MACRO_EXPANSION YES)
set(DOXYGEN_EXPAND_ONLY_PREDEF YES)
set(DOXYGEN_PREDEFINED CORE_EXPORT= CORE_API= JSONKIT_API=)
# The README is the guide and the main page; each class's messages are the table in the comment
# of its class function (checked against the class by the DocumentedMessages tests).
set(DOXYGEN_USE_MDFILE_AS_MAINPAGE ${PROJECT_SOURCE_DIR}/README.md)
doxygen_add_docs(docs ${PROJECT_SOURCE_DIR}/README.md ${family_header_dirs}
                 COMMENT "API reference in ${PROJECT_BINARY_DIR}/docs")

# Every documented public function says what it raises ("raises nothing", "raises an ErrorObject
# (GenCode::Bound) when ...", "raises std::bad_alloc only"), or is declared noexcept.
set(family_public_headers "")
foreach(dir IN LISTS family_header_dirs)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${dir}/*.h)
  list(FILTER headers EXCLUDE REGEX "/api\\.h$")
  list(APPEND family_public_headers ${headers})
endforeach()
add_custom_target(docs_raises
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/doxygen_comments.py --check-raises
          ${family_public_headers}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Public functions say what they raise" VERBATIM)
add_dependencies(docs docs_raises)
