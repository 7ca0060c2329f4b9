# The web build's link: the browser's main-loop callback, no threads, the content packaged into
# hearthwood.data, the page's storage through IDBFS. Included by app/CMakeLists.txt.
set(HW_WEB_FONTS "" CACHE PATH "A folder of the cut-down fonts packaged as assets/fonts")
set(HW_WEB_RESPONSE ${CMAKE_CURRENT_BINARY_DIR}/web_link.rsp)
# SDL built from source needs these two JS helpers at the final link; a response file keeps the
# shell away from the '$'.
file(WRITE ${HW_WEB_RESPONSE}
     "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
# SHELL: keeps each option with its argument (CMake would merge the repeated --preload-file).
set(HW_WEB_CONTENT
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/content/scenes"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/content/assets"
  "SHELL:--exclude-file '*.md'")
if(HW_WEB_FONTS)
  list(APPEND HW_WEB_CONTENT "SHELL:--preload-file ${HW_WEB_FONTS}/DejaVuSans.ttf@/content/assets/fonts/DejaVuSans.ttf"
       "SHELL:--preload-file ${HW_WEB_FONTS}/DejaVuSans-Bold.ttf@/content/assets/fonts/DejaVuSans-Bold.ttf")
endif()
target_link_options(hearthwood PRIVATE
  @${HW_WEB_RESPONSE}
  -fwasm-exceptions
  -sENVIRONMENT=web
  -sINVOKE_RUN=0
  -sEXIT_RUNTIME=0
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=callMain,FS,ccall,UTF8ToString
  -lidbfs.js
  ${HW_WEB_CONTENT})
# Relink when the packaged content changes.
file(GLOB_RECURSE HW_WEB_CONTENT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/*
     ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET hearthwood APPEND PROPERTY LINK_DEPENDS ${HW_WEB_CONTENT_FILES})
