# The matching query (plain C++): limits, query text, number texts, the
# result labels, and the run on the connector's connection.
add_library(telvaro_matching
  src/NumberText.cpp
  src/MatchingQuery.cpp
  src/ResultLabels.cpp
  src/ShowMatchingUniversities.cpp
)
target_include_directories(telvaro_matching PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_link_libraries(telvaro_matching PUBLIC telvaro_data telvaro_model)
target_compile_features(telvaro_matching PUBLIC cxx_std_20)
# The limits are products and sums in double precision; a fused multiply-add
# would round once instead of twice and could move a limit by one.
target_compile_options(telvaro_matching PRIVATE -ffp-contract=off)
