# What `cmake --graphviz` draws (the layer picture of docs/layers.svg): the
# game's libraries and programs, not the third-party libraries, the tests'
# framework, the tests' objects (compiled apart from their program) or the
# programs that link one room alone.
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "GTest::.*;benchmark.*;fuzz_.*;tagfight_alone_.*;tagfight_test_objects")
