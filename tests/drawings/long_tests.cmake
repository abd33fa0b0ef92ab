# Read by CTest after the discovered tests: the longest of them (60 s on two busy cores beside
# three other tests) starts early, so that a run does not end on it.
set_tests_properties(ProductionDrawingTest.SheetsRenderToPng PROPERTIES COST 50)
