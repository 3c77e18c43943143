# What `cmake --graphviz` draws (the layer picture of docs/layers.svg): the
# game's libraries and programs, not the third-party libraries or the tests'
# framework.
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "GTest::.*;benchmark.*;fuzz_.*")
