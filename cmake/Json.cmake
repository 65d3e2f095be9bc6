# JSON for Modern C++ (nlohmann), from Debian's nlohmann-json3-dev. It is header only, so the
# Windows builds take the same headers: copied into a folder of the build that holds nothing
# else, since the host's /usr/include must not reach a cross compiler.
find_path(TB_JSON_SOURCE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT TB_JSON_SOURCE)
  message(FATAL_ERROR "nlohmann/json.hpp is missing: install nlohmann-json3-dev")
endif()
set(TB_JSON_INCLUDE ${CMAKE_BINARY_DIR}/json-include)
file(COPY ${TB_JSON_SOURCE}/nlohmann DESTINATION ${TB_JSON_INCLUDE})
add_library(tb_json INTERFACE)
target_include_directories(tb_json SYSTEM INTERFACE ${TB_JSON_INCLUDE})
