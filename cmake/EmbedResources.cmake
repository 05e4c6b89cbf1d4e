# Embeds files into a program as byte arrays.
#
#   glimmora_embed_resources(OUTPUT <file.cpp> HEADER <name.h> [TABLE <name>]
#                            FILES <name> <path> [<name> <path>...])
#
# writes, at build time, a source that defines the table declared by the
# header (EmbeddedFile is viewer/resources/embedded_files.h's):
#   const EmbeddedFile kEmbeddedFiles[]; const std::size_t kEmbeddedFileCount;
# or, with TABLE, const EmbeddedFile <name>[]; const std::size_t <name>Count;
# with one entry {name, data, size} per file, in the order given. The source is
# written again whenever one of the files changes.
#
# Run with -P, the same file writes that source (EMBED_OUTPUT, EMBED_HEADER,
# EMBED_FILES = name=path entries separated by '|', EMBED_TABLE).

if(CMAKE_SCRIPT_MODE_FILE)
  string(REPLACE "|" ";" entries "${EMBED_FILES}")
  set(body "// Written by EmbedResources.cmake; do not edit.\n#include \"${EMBED_HEADER}\"\n\nnamespace {\n")
  set(table "")
  set(index 0)
  foreach(entry IN LISTS entries)
    string(FIND "${entry}" "=" eq)
    string(SUBSTRING "${entry}" 0 ${eq} name)
    math(EXPR start "${eq} + 1")
    string(SUBSTRING "${entry}" ${start} -1 path)
    file(READ "${path}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    # A trailing zero keeps an empty file's array legal; the size leaves it out.
    string(APPEND body "const unsigned char kData${index}[] = {\n    ${bytes}0x00};\n")
    string(APPEND table "    {\"${name}\", kData${index}, ${size}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  if(EMBED_TABLE)
    set(count_name "${EMBED_TABLE}Count")
  else()
    set(EMBED_TABLE kEmbeddedFiles)
    set(count_name kEmbeddedFileCount)
  endif()
  string(APPEND body "}  // namespace\n\nconst EmbeddedFile ${EMBED_TABLE}[] = {\n${table}};\n")
  string(APPEND body "const std::size_t ${count_name} = ${index};\n")
  file(WRITE "${EMBED_OUTPUT}.tmp" "${body}")
  file(COPY_FILE "${EMBED_OUTPUT}.tmp" "${EMBED_OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${EMBED_OUTPUT}.tmp")
  return()
endif()

set(GLIMMORA_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(glimmora_embed_resources)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTPUT;HEADER;TABLE" "FILES")
  set(entries "")
  set(paths "")
  list(LENGTH arg_FILES count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET arg_FILES ${i} name)
    list(GET arg_FILES ${j} path)
    list(APPEND entries "${name}=${path}")
    list(APPEND paths "${path}")
  endforeach()
  list(JOIN entries "|" joined)
  add_custom_command(
    OUTPUT ${arg_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DEMBED_OUTPUT=${arg_OUTPUT} -DEMBED_HEADER=${arg_HEADER}
            "-DEMBED_FILES=${joined}" "-DEMBED_TABLE=${arg_TABLE}" -P ${GLIMMORA_EMBED_SCRIPT}
    DEPENDS ${paths} ${GLIMMORA_EMBED_SCRIPT}
    COMMENT "Embedding resources into ${arg_OUTPUT}"
    VERBATIM)
endfunction()
