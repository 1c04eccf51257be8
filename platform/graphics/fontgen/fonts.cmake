# The stroked fonts are built from the Hershey fonts (Debian's hershey-fonts-data) by a
# small host tool. Sets KORVANT_STROKE_FONT_SOURCES to the generated source.

set(HERSHEY_FONTS_DIR /usr/share/hershey-fonts CACHE PATH
    "Folder holding the Hershey fonts (.jhf) the stroked fonts are built from")

# Font 2 from the simplex sans face, the caption font from the simplex roman face, and
# the Greek letters of code page 437 from the simplex Greek face.
set(_korvant_hershey_faces futural rowmans greeks)
set(_korvant_hershey_files "")
foreach(face IN LISTS _korvant_hershey_faces)
  set(file ${HERSHEY_FONTS_DIR}/${face}.jhf)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "Hershey font ${file} not found: install hershey-fonts-data "
                        "or point HERSHEY_FONTS_DIR at the folder holding the .jhf files")
  endif()
  list(APPEND _korvant_hershey_files ${file})
endforeach()

korvant_host_tool(make_stroke_fonts ${CMAKE_CURRENT_LIST_DIR}/make_stroke_fonts.cpp)

set(_korvant_stroke_fonts_cpp ${CMAKE_BINARY_DIR}/generated/stroke_fonts.cpp)
add_custom_command(
  OUTPUT ${_korvant_stroke_fonts_cpp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${make_stroke_fonts_COMMAND} ${_korvant_stroke_fonts_cpp} ${_korvant_hershey_files}
  DEPENDS ${make_stroke_fonts_COMMAND} ${_korvant_hershey_files}
  COMMENT "Building the stroked fonts from the Hershey fonts"
  VERBATIM)

set(KORVANT_STROKE_FONT_SOURCES ${_korvant_stroke_fonts_cpp})
