# The README's reference examples are read at run time, with the demo files
# they are expanded against.
if(TARGET readme_examples_test)
  target_compile_definitions(readme_examples_test PRIVATE
    FORMATNAME_README="${PROJECT_SOURCE_DIR}/README.md"
    FORMATNAME_DEMO_DIR="${PROJECT_SOURCE_DIR}/demo")
endif()
if(TARGET descriptions_test)
  target_compile_definitions(descriptions_test PRIVATE FORMATNAME_README="${PROJECT_SOURCE_DIR}/README.md")
endif()
