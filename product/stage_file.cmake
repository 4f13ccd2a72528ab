# cmake -DIN=built -DOUT=staged -P stage_file.cmake
#
# Stages a built program or plug-in. When OUT differs from IN, IN is copied
# to a new file beside OUT that is then renamed over it: a host program that
# has the old module loaded keeps its file intact (a loaded module is never
# rewritten in place), and OUT is never seen half written.
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${IN} ${OUT}
  RESULT_VARIABLE _differ OUTPUT_QUIET ERROR_QUIET)
if(_differ EQUAL 0)
  return()
endif()
string(RANDOM LENGTH 8 _tag)
set(_new "${OUT}.staging-${_tag}")
file(COPY_FILE ${IN} ${_new} RESULT _copied)
if(NOT _copied EQUAL 0)
  file(REMOVE ${_new})
  message(FATAL_ERROR "cannot stage ${IN} as ${OUT}: ${_copied}")
endif()
file(RENAME ${_new} ${OUT})
