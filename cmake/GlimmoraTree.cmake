# Functions that lay out the build tree.

# glimmora_add_folders(FOLDER...): adds the named subfolders of the current
# folder, each with its own CMakeLists.txt. A folder that is not listed is not
# built, so the list is the whole of what this folder holds.
function(glimmora_add_folders)
  foreach(folder IN LISTS ARGN)
    add_subdirectory(${folder})
  endforeach()
endfunction()

# glimmora_include_root(FOLDER...): the one include root of the tree, the
# folder include/ of the build tree, which every target sees. It holds the
# layers' public headers (glimmora_layer_headers) and a link to each named
# folder of the source tree, so that "viewer/issue/catalogue.h" or
# "media/pcx_picture.h" is included as "core/settings.h" is.
function(glimmora_include_root)
  set(public_root ${CMAKE_BINARY_DIR}/include)
  file(MAKE_DIRECTORY ${public_root})
  foreach(folder IN LISTS ARGN)
    if(NOT IS_SYMLINK ${public_root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${public_root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  include_directories(${public_root})
endfunction()

# glimmora_layer_headers(TARGET LAYER PUBLIC HEADER... [PRIVATE HEADER...]):
# the include rules of one platform layer. Its own sources include every
# header of the platform from platform/ ("core/settings.h", "ui/window.h").
# Every other target that links TARGET sees only the PUBLIC headers, as
# "LAYER/name.h", through a folder of links in the build tree; a PRIVATE header
# included from outside the layer does not compile. The layer's own tests see
# the private headers by linking TARGET_internal.
function(glimmora_layer_headers target layer)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PUBLIC;PRIVATE")
  set(public_root ${CMAKE_BINARY_DIR}/include)
  file(REMOVE_RECURSE ${public_root}/${layer})
  foreach(header IN LISTS arg_PUBLIC)
    get_filename_component(folder ${public_root}/${layer}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${public_root}/${layer}/${header}
         SYMBOLIC)
  endforeach()
  foreach(header IN LISTS arg_PUBLIC arg_PRIVATE)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${header})
      message(FATAL_ERROR "${layer}: no header ${header}")
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/platform
                                       INTERFACE ${public_root})
  add_library(${target}_internal INTERFACE)
  target_include_directories(${target}_internal INTERFACE ${CMAKE_SOURCE_DIR}/platform)
  target_link_libraries(${target}_internal INTERFACE ${target})
endfunction()

# glimmora_discover_tests(TARGET LABEL [ENVIRONMENT VAR=VALUE...] [PREFIX P]
#                         [DISCOVERY_TIMEOUT SECONDS] [PROPERTIES NAME VALUE...]):
# the one way a test folder makes ctest tests of a GoogleTest program: its
# cases, named PREFIX and the case, with that label and those further test
# properties, run with those variables set. The variables are set by env(1)
# in front of the program, for the listing of the cases too: gtest_discover_tests
# of CMake 3.25 splits an ENVIRONMENT of several variables, so that only the
# first would be set.
function(glimmora_discover_tests target label)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "PREFIX;DISCOVERY_TIMEOUT" "ENVIRONMENT;PROPERTIES")
  if(arg_ENVIRONMENT)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "env;${arg_ENVIRONMENT}")
  endif()
  set(options)
  if(arg_PREFIX)
    list(APPEND options TEST_PREFIX ${arg_PREFIX})
  endif()
  if(arg_DISCOVERY_TIMEOUT)
    list(APPEND options DISCOVERY_TIMEOUT ${arg_DISCOVERY_TIMEOUT})
  endif()
  gtest_discover_tests(${target} ${options} PROPERTIES LABELS ${label} ${arg_PROPERTIES})
endfunction()

# glimmora_desktop_tests(TARGET SOURCES source... LINK library...
#                        [DEFINITIONS NAME=VALUE...] [ENVIRONMENT VAR=VALUE...]):
# a program of desktop tests under Qt's offscreen platform. It writes its
# screenshots into the folder SCREENSHOT_DIR (screenshots/ of its build
# folder) and runs with a private XDG_RUNTIME_DIR (runtime/ beside it); its
# cases are ctest tests labelled desktop, run with those variables and the
# ENVIRONMENT given.
function(glimmora_desktop_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINK;DEFINITIONS;ENVIRONMENT")
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LINK})
  set(screenshots ${CMAKE_CURRENT_BINARY_DIR}/screenshots)
  set(runtime ${CMAKE_CURRENT_BINARY_DIR}/runtime)
  file(MAKE_DIRECTORY ${screenshots} ${runtime})
  file(CHMOD ${runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  target_compile_definitions(${target} PRIVATE SCREENSHOT_DIR="${screenshots}" ${arg_DEFINITIONS})
  glimmora_discover_tests(${target} desktop ENVIRONMENT QT_QPA_PLATFORM=offscreen
                          XDG_RUNTIME_DIR=${runtime} ${arg_ENVIRONMENT})
endfunction()
