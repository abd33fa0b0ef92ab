# Read by CTest after the discovered tests: the longest of them (40 to 80 s each on two busy cores
# beside three other tests) start early, so that a run does not end on one of them.
set_tests_properties(VariantSetsTest.PlanetSeatsAreDrawnOnlyWhereTheCalculationRatesThem
                     ToothOutlineTest.ExampleSet
                     Sets/SetSheetTextsTest.TextsStandClearOfTextsLinesAndInsideTheirCells/example
                     Sets/SetSheetTextsTest.TextsStandClearOfTextsLinesAndInsideTheirCells/undercut
                     Sets/SetSheetTextsTest.TextsStandClearOfTextsLinesAndInsideTheirCells/helical
                     Sets/SetSheetTextsTest.TextsStandClearOfTextsLinesAndInsideTheirCells/small_module
                     ToothOutlineTest.SetWithAnUndercutInnerPlanet
                     SetDrawingFilesTest.EverySheetIsCleanDxfAndLeavesTheSetAsCalculated
                     ToothOutlineTest.HelicalSet
                     SetSheetChecksTest.OverviewSheetsAreReadableAndFreeOfOverlaps
                     VariantSetsTest.CarrierViewDrawsThePlanetsPitchCirclesClearOfItsAngles
                     CarrierPartsSweepTest.EveryPartIsOneSimpleSolidOrNamed
                     CarrierPartsSweepTest.RandomShaftsGiveSoundPartsOrTheirWarning
                     CarrierPartsSweepTest.CarrierSheetsOfTheFixtureSetsAreRendered
                     CarrierPartsSweepTest.EveryBoreSizeTheCalculationTakesGivesOneClosedBodyOrIsNamed
                     UnformedTeethTest.AllowanceThatLeavesNoToothKeepsEveryDrawingInsideItsWindow
                     PROPERTIES COST 50)
