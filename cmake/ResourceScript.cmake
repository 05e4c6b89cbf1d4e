# Compiles a resource script into the program at build time.
#
#   glimmora_compile_resource_script(OUTPUT <file.cpp> SCRIPT <file.rc> SYMBOL <name>)
#
# runs glimmora_rc (platform/ui/rc_compile.cpp), which reads the script with
# the ui layer's own parser: a fault in the script fails the build with the
# parser's message and line. The source written defines
#   const ui::CompiledDialog <name>[]; const std::size_t <name>Count;
# for ui::RegisterTemplates.
function(glimmora_compile_resource_script)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTPUT;SCRIPT;SYMBOL" "")
  add_custom_command(
    OUTPUT ${arg_OUTPUT}
    COMMAND glimmora_rc ${arg_SCRIPT} ${arg_OUTPUT} ${arg_SYMBOL}
    DEPENDS ${arg_SCRIPT} glimmora_rc
    COMMENT "Compiling the resource script ${arg_SCRIPT}"
    VERBATIM)
endfunction()
