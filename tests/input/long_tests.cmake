# Read by CTest after the discovered tests: each field's range ends typed alone (a minute and more
# under the sanitizers) runs on its own and starts early.
set_tests_properties(FieldRanges.EachEndAloneIsAcceptedAndCalculates PROPERTIES COST 30)
