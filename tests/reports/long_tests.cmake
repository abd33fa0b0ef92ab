# Read by CTest after the discovered tests: the file values sweep (some 20 s of processor time, a
# minute and more on a busy machine, three times that under the sanitizers) starts early, so that
# a run does not end on it.
set_tests_properties(FileValuesSweep.EveryTypedValueCalculatesToAPhysicalReportOrIsNamed PROPERTIES COST 50)
# The round trip of the proposals and the edits of the dimensions (some 3 s, three times that on a
# busy machine) starts early too.
set_tests_properties(ProposalRoundTrip.ProposalsTypedBackAndEditsOfTheDimensionsReopen PROPERTIES COST 20)
# The pre-dimensioned layouts saved and reopened (some 1 s, several on a busy machine) likewise.
set_tests_properties(ProposalRoundTrip.PreDimensionedSetsReopenToTheSetShown PROPERTIES COST 10)
# The edits of tooth counts and shifts (some 4 s, ten and more on a busy machine) start early too.
set_tests_properties(ToothEditsProperty.NoToothThicknessRimSafetyOrLifeNoGearHasWithoutAnError PROPERTIES COST 20)
# Every edit of every set against its saved project, opened fresh (some 30 s on a busy machine, the
# saves written through to the disk) starts early too.
set_tests_properties(FreshCalculation.EditedSetsCalculateAsTheirSavedProjects PROPERTIES COST 20)
# The seeded edits of the formed values, each against the set edited first and its saved project
# (some 15 s a seed, the saves written through to the disk), start early too.
set_tests_properties(TwoSeeds/FormedValuesProperty.AnEditGivesTheSameSetWithOrWithoutACalculationBefore/0
                     TwoSeeds/FormedValuesProperty.AnEditGivesTheSameSetWithOrWithoutACalculationBefore/1
                     PROPERTIES COST 20)
# The looks at every mesh of every set, the spectrum's printouts and the message lists over drawn
# edits: some 20 to 40 s each under the sanitizers, run on their own and early.
set_tests_properties(MeshAloneTest.NoViewChangesASaveOrTheAnswerAfterTheFactorsSourceIsSwitched
                     MessageListProperty.HeaviestFirstNoneLeftOutEverySafetyNamed
                     SpectrumPrintout.HeavierNeverPrintsLessAndWordsAgreeWithFigures
                     PROPERTIES COST 20)
