# Read by CTest after the discovered tests: the window's longer sweeps (the saves after looks and
# edits from every window, the cancelled choosers, the typed range ends, the short walks; a minute
# and more each under the sanitizers) run on their own and start early, so that a run does not end
# on them.
set_tests_properties(WindowExitTest.ASaveAfterAnyLookWritesWhatItWroteBefore
                     WindowExitTest.EveryChangeFromAnyWindowIsAskedAboutOnExitAndOpen
                     WindowExitTest.LookingAtTheProjectMarksNothingAnEditDoes
                     WiredWindowTest.ACancelledChooserSendsNoSaveOutOfTheProjectFolder
                     TypedNumbers.RangeEndsCalculateToFiniteResults
                     WindowWalk.ShortWalksThatOnceShowedAnotherSet
                     PROPERTIES COST 30)
