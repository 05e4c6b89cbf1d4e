# A fault in a resource script fails the build: glimmora_rc (run by the build
# on the program's script) ends with an error that names the script and the
# line, and writes no source.
#   cmake -DRC=<glimmora_rc> -DWORK=<folder> -P resource_script_fails_build.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/bad.rc "MAIN DIALOG 18, 18, 228, 162\nSTYLE WS_POPUP\nBEGIN\n    CONTROL \"Go\", 1, \"BUTTON\", WS_NOSUCH, 1, 2, 3, 4\nEND\n")
execute_process(COMMAND ${RC} ${WORK}/bad.rc ${WORK}/out.cpp kDialogs
                RESULT_VARIABLE result ERROR_VARIABLE error)
if(result EQUAL 0)
  message(FATAL_ERROR "a faulty script was compiled")
endif()
if(NOT error MATCHES "bad.rc, line 4: unknown style WS_NOSUCH")
  message(FATAL_ERROR "unexpected message: ${error}")
endif()
if(EXISTS ${WORK}/out.cpp OR EXISTS ${WORK}/out.cpp.tmp)
  message(FATAL_ERROR "a faulty script left a source behind")
endif()
