# Installs the browser tests' npm packages (package-lock.json) into BINARY,
# unless the pinned versions are there already.
file(READ ${SOURCE}/package-lock.json lock)
if(EXISTS ${BINARY}/package-lock.json)
  file(READ ${BINARY}/package-lock.json installed)
  if(installed STREQUAL lock AND EXISTS ${BINARY}/node_modules/axe-core/axe.min.js)
    return()
  endif()
endif()
file(COPY ${SOURCE}/package.json ${SOURCE}/package-lock.json DESTINATION ${BINARY})
execute_process(COMMAND npm ci --ignore-scripts --no-audit --no-fund
                WORKING_DIRECTORY ${BINARY} RESULT_VARIABLE failed)
if(failed OR NOT EXISTS ${BINARY}/node_modules/axe-core/axe.min.js)
  message(FATAL_ERROR "npm ci did not install axe-core into ${BINARY}")
endif()
