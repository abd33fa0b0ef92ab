# Read by CTest after the discovered tests: the walk in the window (some 45 s of processor time,
# a minute and more on two busy cores) starts early, so that a run does not end on it.
set_tests_properties(WindowWalk.EveryStepShowsWhatItsSavedFileGivesAndAViewChangesNothing PROPERTIES COST 60)
