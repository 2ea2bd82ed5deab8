# What the build's folders share.

# blinkora_plugin(<target> <file name without .xdll> <output folder> <sources…>)
# builds an output plug-in: a loadable module named <name>.xdll that needs only the
# public plug-in header.
function(blinkora_plugin target name outdir)
  add_library(${target} MODULE ${ARGN})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/include")
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".xdll" OUTPUT_NAME "${name}"
                        LIBRARY_OUTPUT_DIRECTORY "${outdir}" C_VISIBILITY_PRESET hidden)
endfunction()

# An executable that loads plug-ins offers them what plugin.h names of the host
# (BlinkoraPluginFile, BlinkoraLanguage) in its dynamic symbols, and nothing else.
function(blinkora_offer_plugin_api target)
  target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=BlinkoraPluginFile"
                      "LINKER:--export-dynamic-symbol=BlinkoraLanguage")
endfunction()
