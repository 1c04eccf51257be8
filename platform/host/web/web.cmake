# The web build (toolchain.cmake): the two programs as WebAssembly, each with its page,
# its data files packed read-only beside it, in one folder of static files.
set(KORVANT_SITE_DIR ${PROJECT_BINARY_DIR}/site)
set(web_dir ${PROJECT_SOURCE_DIR}/platform/host/web)

include(tools/sounds.cmake)

foreach(program animator demo)
  add_dependencies(${program} korvant_sounds)
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KORVANT_SITE_DIR}
                        SUFFIX .js)
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${web_dir}/library.js
               ${sound_files})
  target_link_options(${program} PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    "-sASYNCIFY_IMPORTS=['korvant_wait','korvant_store_files']"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sEXIT_RUNTIME=1
    -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
    --js-library=${web_dir}/library.js
    --preload-file=${sound_dir}@/share/korvant)
endforeach()

set(KORVANT_PROGRAM animator)
set(KORVANT_TITLE "the animation editor")
configure_file(${web_dir}/page.html ${KORVANT_SITE_DIR}/index.html @ONLY)
set(KORVANT_PROGRAM demo)
set(KORVANT_TITLE "the toolkit demo")
configure_file(${web_dir}/page.html ${KORVANT_SITE_DIR}/demo.html @ONLY)
