# The option dialogs, the colour and output page, help and about.
target_sources(ui PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/AboutHelp.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/HtmlColorPage.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/PageStyleBox.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/SetHeaderP.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/SetHTMLP.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/SnapPointer.cpp
)

# The help documents lie beside the executable, under its base name: the Japanese one and
# the English one (".en.html").
set(LORVANE_HELP_OUTPUTS)
foreach(name lorvane.html lorvane.en.html)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/src/app/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/src/app
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/docs/${name} ${PROJECT_BINARY_DIR}/src/app/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/${name}
    COMMENT "Copying the help document ${name} beside the executable"
    VERBATIM)
  list(APPEND LORVANE_HELP_OUTPUTS ${PROJECT_BINARY_DIR}/src/app/${name})
endforeach()
add_custom_target(lorvane_help DEPENDS ${LORVANE_HELP_OUTPUTS})
add_dependencies(ui lorvane_help)
