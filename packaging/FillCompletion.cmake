# cmake -DCLI=... -DREFERENCE=... -DTEMPLATE=... -DOUTPUT=... -P FillCompletion.cmake
# Puts the tables that cli-reference.sh reads from pellomar-cli's --help into
# the completion script.
execute_process(COMMAND ${REFERENCE} completion ${CLI} OUTPUT_VARIABLE PELLOMAR_CLI_TABLES
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cli-reference.sh could not read the help of ${CLI}")
endif()
string(STRIP "${PELLOMAR_CLI_TABLES}" PELLOMAR_CLI_TABLES)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
