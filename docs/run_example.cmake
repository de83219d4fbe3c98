# Runs a page's example in an empty directory and compares what it prints with the page.
# -DPROGRAM=<example> [-DARGUMENTS=<its arguments>] -DEXPECTED=<file with the page's output>
# -DWORK_DIR=<directory>
# -DWRITES=<files the example must leave there, not empty>
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${PROGRAM} ${ARGUMENTS} WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the example failed (${status}):\n${output}${errors}")
endif()
file(READ ${EXPECTED} expected)
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "the example printed\n${output}\nbut its page shows\n${expected}")
endif()
foreach(file IN LISTS WRITES)
  if(NOT EXISTS ${WORK_DIR}/${file})
    message(FATAL_ERROR "the example did not write ${file}")
  endif()
  file(SIZE ${WORK_DIR}/${file} size)
  if(size EQUAL 0)
    message(FATAL_ERROR "the example left ${file} empty")
  endif()
endforeach()
