# Turns the gallery page's web files into a C++ source: each file becomes one string constant
# of the same bytes, so the page's script and styles stay files a web developer can open.
# cmake -DOUTPUT=<file.cpp> -DFILES="<name>=<path>;..." -P EmbedWebFiles.cmake
set(delimiter "lorvane_web")
set(text "// Made from src/gallery/web by EmbedWebFiles.cmake; edit the web files, not this.\n")
string(APPEND text "#include \"GalleryWeb.h\"\n\nnamespace lorvane {\n")
foreach(entry IN LISTS FILES)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 path)
  file(READ "${path}" content)
  # The page carries the files without what only their reader needs: lines that are comments
  # alone (the script's "//" lines) and the indentation. Neither file has a string or template
  # that spans lines, so no text of theirs changes.
  string(PREPEND content "\n")
  if(path MATCHES "\\.js$")
    string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" content "${content}")
  endif()
  string(REGEX REPLACE "\n[ \t]+" "\n" content "${content}")
  string(SUBSTRING "${content}" 1 -1 content)
  string(FIND "${content}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${path} holds the raw string's end \")${delimiter}\"")
  endif()
  string(APPEND text "\nconst char *const ${name} = R\"${delimiter}(${content})${delimiter}\";\n")
  # The text as the page carries it, for the tests that read it.
  get_filename_component(outputFolder "${OUTPUT}" DIRECTORY)
  get_filename_component(fileName "${path}" NAME)
  file(WRITE "${outputFolder}/carried/${fileName}" "${content}")
endforeach()
string(APPEND text "\n} // namespace lorvane\n")
# Written only when changed, so an unchanged file set rebuilds nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
