# The option dialogs, the colour and output page, help and about.
target_sources(ui PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/AboutHelp.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/HtmlColorPage.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/SetHeaderP.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/SetHTMLP.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/SnapPointer.cpp
)

# The help document lies beside the executable, under its base name.
set(LORVANE_HELP_SOURCE ${PROJECT_SOURCE_DIR}/docs/lorvane.html)
set(LORVANE_HELP_OUTPUT ${PROJECT_BINARY_DIR}/src/app/lorvane.html)
add_custom_command(
  OUTPUT ${LORVANE_HELP_OUTPUT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/src/app
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${LORVANE_HELP_SOURCE} ${LORVANE_HELP_OUTPUT}
  DEPENDS ${LORVANE_HELP_SOURCE}
  COMMENT "Copying the help document beside the executable"
  VERBATIM)
add_custom_target(lorvane_help DEPENDS ${LORVANE_HELP_OUTPUT})
add_dependencies(ui lorvane_help)
