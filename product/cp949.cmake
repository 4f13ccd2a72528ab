# cmake -DIN=source -DOUT=staged -P cp949.cmake
# Writes IN, a UTF-8 text, to OUT in code page 949. OUT is replaced whole:
# the text goes to a temporary file first, then takes OUT's name.
get_filename_component(_dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${_dir})
set(_tmp ${OUT}.tmp)
find_program(ICONV iconv)
if(NOT ICONV)
  message(FATAL_ERROR "iconv is needed to write ${OUT} in code page 949")
endif()
execute_process(COMMAND ${ICONV} -f UTF-8 -t CP949 ${IN}
                OUTPUT_FILE ${_tmp} RESULT_VARIABLE _rc ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  file(REMOVE ${_tmp})
  message(FATAL_ERROR "${IN}: not convertible to code page 949: ${_err}")
endif()
file(RENAME ${_tmp} ${OUT})
