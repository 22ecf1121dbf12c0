# Runs lupdate over the sources into a copy of the .ts file: the copy must have no entry
# without its English (a new or changed text) and none whose text is gone from the sources.
file(COPY_FILE ${TS_FILE} ${WORK}/check_en.ts)
execute_process(COMMAND ${LUPDATE} ${OPTIONS} ${SOURCES} -ts ${WORK}/check_en.ts
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lupdate failed:\n${output}")
endif()
file(READ ${WORK}/check_en.ts updated)
set(faults "")
foreach(kind unfinished obsolete vanished)
  string(REGEX MATCHALL "<source>[^<]*(<byte[^>]*>[^<]*)*</source>[ \n]*<translation type=\"${kind}\"" hits "${updated}")
  foreach(hit IN LISTS hits)
    string(REGEX REPLACE "[ \n]*<translation.*" "" hit "${hit}")
    string(APPEND faults "  ${kind}: ${hit}\n")
  endforeach()
endforeach()
# An entry without text would show an empty caption.
string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*<translation></translation>" empty "${updated}")
foreach(hit IN LISTS empty)
  string(APPEND faults "  empty: ${hit}\n")
endforeach()
if(faults)
  message(FATAL_ERROR "translations/lorvane_en.ts is not up to date with the sources "
                      "(build lorvane_update_translations and write the English):\n${faults}")
endif()
message(STATUS "every text has its English")
