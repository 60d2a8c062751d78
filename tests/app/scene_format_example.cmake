# The full example of docs/scene-format.md, checked by scene-check: the two
# files the document shows are written next to a copy of the checkout's
# materials (which the example names) and checked as an assets folder.
#   cmake -DDOC=docs/scene-format.md -DASSETS=assets -DWORK=<folder> -DCHECKER=<scene-check> -P scene_format_example.cmake
file(READ "${DOC}" doc)

# The first ```json block after `marker`.
function(json_block_after marker out)
  string(FIND "${doc}" "${marker}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${DOC} has no '${marker}'")
  endif()
  string(SUBSTRING "${doc}" ${at} -1 rest)
  string(FIND "${rest}" "```json\n" open)
  if(open EQUAL -1)
    message(FATAL_ERROR "${DOC}: no json block after '${marker}'")
  endif()
  math(EXPR start "${open} + 8")
  string(SUBSTRING "${rest}" ${start} -1 rest)
  string(FIND "${rest}" "\n```" close)
  string(SUBSTRING "${rest}" 0 ${close} body)
  set(${out} "${body}" PARENT_SCOPE)
endfunction()

json_block_after("`assets/prefabs/lamp_post.json`:" prefab)
json_block_after("`assets/scenes/example.json`:" scene)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/prefabs" "${WORK}/scenes")
file(COPY "${ASSETS}/materials" DESTINATION "${WORK}")
file(WRITE "${WORK}/prefabs/lamp_post.json" "${prefab}\n")
file(WRITE "${WORK}/scenes/example.json" "${scene}\n")
file(WRITE "${WORK}/build.json" "{\"scenes\": [{\"index\": 22, \"name\": \"Example\", \"file\": \"scenes/example.json\"}]}\n")

execute_process(COMMAND "${CHECKER}" "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "file\\(s\\) checked, 0 problem\\(s\\)")
  message(FATAL_ERROR "the example of ${DOC} does not pass scene-check (exit ${rc}):\n${out}")
endif()
message(STATUS "${out}")
