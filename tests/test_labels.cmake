# ctest labels of the test cases: every case is `known` (checked against known
# answers) or `random` (an identity checked on random inputs from a fixed seed);
# cases that take more than about two seconds are also `slow`.
#   ctest -L random        only the random-identity cases
#   ctest -LE slow         everything but the slow cases
# A new case is `known` unless it is listed below.  This file is read by ctest
# when it loads the test list, so an edit here needs no rebuild.

set(TOVALIX_RANDOM_TESTS
  DefiniteIntegral.RandomRationalIntegrandsAgreeWithQuadrature
  DefiniteForms.RandomAdmissibleParametersAgreeWithQuadrature
  Cholesky.KnownAndRandom
  Qr.KnownAndRandom
  Lu.Decomposition
  PseudoInverse.PenroseIdentities
  RefinedSolve.ConvergesToTheDoubleIterate
  ExactDeterminant.ModularAgreesWithBareiss
  ExactDeterminant.MultiplicativeOnRandomMatrices
  ExactInverse.IdentityOnRandomMatrices
  ExactSolve.LiftingAgreesWithElimination
  ExprMatrixTest.DeterminantAndInverseAgreeAtPoints
  PolyEchelon.IdentitiesOnRandomMatrices
  BinaryFormat.RandomBytesNeverCrash
  Calculus.Derivatives
  Calculus.Interpolation
  Content.EvaluationAndSubstitution
  ConversionTest.RoundTripKeepsTheValue
  ConversionTest.ServicesOfTheExpressionLayer
  ConverterReference.Macaulay2AgreesWithRegexRules
  ConverterReference.MagmaAgreesWithRegexRules
  ConverterReference.ReplaceWordAgreesWithEscapedRegex
  ConverterReference.SingularAgreesWithRegexRules
  CoreTexts.DerivativesAgreeWithFiniteDifferences
  CoreTexts.MixedDerivativesAndMatricesAgreeWithFiniteDifferences
  DerivativeRules.EveryNamedFunctionAgreesWithFiniteDifferences
  DerivativeRules.NestedCallsFollowTheChainRule
  DerivativeRules.SymbolicOrdersAreConstants
  Determinant.MultiplicativeOnRandomMatrices
  Differentiate.GeneratedExpressionsAgreeWithFiniteDifferences
  Differentiate.RepeatedDerivativesAgreeWithFiniteDifferences
  Division.IdentityHoldsForRandomOperands
  Division.PseudoRemainder
  Division.SeveralVariablesAlwaysEnds
  ExpandTest.ExpansionKeepsTheValue
  FactorMultivariate.RandomProductsMultiplyBack
  Gcd.ExtendedIdentity
  Gcd.ModularPathAgreesOnLargeCoefficients
  Gcd.RandomCommonFactors
  Inverse.ProductWithInverseIsIdentity
  MatrixExpression.TextRoundTrip
  MonomialOrder.AgreesWithDefinitionsAndIsAMonomialOrderWhereGlobal
  NumberText.EveryFiniteDoubleReadsBack
  PassesTest.CommonDenominator
  PassesTest.RandomExpressionsKeepTheirValue
  PassesTest.SweepKeepsTheValue
  PassesTest.TrigonometricPasses
  RadicalsTest.RandomProductsHaveOneForm
  RadicalsTest.RandomExpressionsKeepTheirValue
  PolyCore.SumsAgreeWithEvaluation
  PolyMul.HugeExponentsAndCoefficients
  PolyMul.KaratsubaEqualsProduct
  PolyMul.ParallelProductEqualsSequential
  PolyMul.PowersMatchRepeatedProducts
  PolyMul.RandomProductsAgreeWithEvaluation
  PolyMul.SmallEdgeCases
  IntegerFactor.RandomProductsMultiplyBack
  Primes.RandomPrimeIsAlwaysPrimeWithTheRightSize
  RandomExprTest.CanonicalFormKeepsTheValue
  RandomExprTest.CanonicalFormsAreUniqueUnderOperandOrder
  RationalArith.AgreesWithMpqOnRandomValues
  RationalFunctionTest.ArithmeticAgreesWithEvaluation
  RoundTrip.BuiltPowers
  RoundTrip.RandomExpressions
  TextScan.CachedScannersAnswerLikeAFreshScan
  WorkspaceJson.RoundTripOverRandomWorkspaces
  SparseMatrix.ConversionsAndProducts
  SparseArithmetic.AgreesWithDense
  SparseRref.EqualsDenseRrefUnderEveryRule
  SparseSolve.SolutionSetEqualsDenseUnderEveryOrderingAndRule
  SparseLU.FactorsReproduceThePermutedMatrix
  ColumnOrdering.SymbolicFillCountEqualsSimulation
  MatrixMarket.RoundTripsAreIdentical
  DistributedSolve.EveryPathAgreesWithTheSerialSolve
)

set(TOVALIX_SLOW_TESTS
  DefiniteForms.OscillatoryValuesAgreeWithTheSeriesOfPeriods
  CoreTexts.DeepNestingIsAnsweredNotCrashed
  CoreTexts.LatexPng
  EntryPoints.NumbersGiveAnAnswerOrAReportedError
  ExprManagerTest.DefaultDepthChainOf4096
  LatexPng.HostilePathsAreOnlyFileNames
  LatexPng.RejectedFormulaLeavesNothingBehind
  LatexPng.RendersAFormula
  LatexPng.ShellCommandInAnAbsolutePathIsNotRun
  LatexPng.TemporaryDirectoryWithBlanksAndShellCharacters
  LongScripts.LongRunsInsideOnePatternConvert
  LongScripts.ManyUnclosedConstructsStayUnchanged
  LongScripts.TenMegabyteScriptsConvertBlockByBlock
  NumericEvalTest.AgreesWithMpfrFunctionsToTheLastDigit
  NumericEvalTest.SeriesAreSummedToConvergence
  PluginExports.OnlyTheEntryPoints
  PolyMul.ParallelProductEqualsSequential
  QvhostRobustness.BadInputIsReportedNotFatal
  SpecialPassTest.BesselOfIntegerOrderInDoubles
  TextEntryPoints.FallbacksNeverThrow
)

# Labels the given ctest names (the cases of one test executable).
function(tovalix_apply_test_labels)
  foreach(test IN LISTS ARGN)
    # list(FIND) rather than IN_LIST: ctest reads this file without the project's policies.
    list(FIND TOVALIX_RANDOM_TESTS ${test} random)
    list(FIND TOVALIX_SLOW_TESTS ${test} slow)
    if(random GREATER -1)
      set(labels random)
    else()
      set(labels known)
    endif()
    if(slow GREATER -1)
      list(APPEND labels slow)
    endif()
    set_tests_properties(${test} PROPERTIES LABELS "${labels}")
  endforeach()
endfunction()
