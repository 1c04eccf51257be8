# The toolkit's and the editor's event sounds, synthesised at build time into the
# programs' data directory.
korvant_host_tool(make_sounds ${CMAKE_CURRENT_LIST_DIR}/make_sounds.cpp)
set(sound_dir ${PROJECT_BINARY_DIR}/${KORVANT_DATA_SUBDIR})
set(sound_files)
foreach(name open close start shutdown help optim sound)
  list(APPEND sound_files ${sound_dir}/${name}.rpd)
endforeach()
add_custom_command(OUTPUT ${sound_files}
  COMMAND ${make_sounds_COMMAND} ${sound_dir}
  DEPENDS ${make_sounds_COMMAND}
  COMMENT "Making the event sounds")
add_custom_target(korvant_sounds ALL DEPENDS ${sound_files})
install(FILES ${sound_files} DESTINATION ${KORVANT_DATA_SUBDIR})
