# Tests that measure how soon the program under test answers while it is
# loaded on purpose (a crowd of connections, pages being made, a mail server
# that stalls). Beside other tests on a small machine their answers wait for
# the processor, not for the program, so each runs with nothing beside it.
foreach(t
    WebLoadTest.ABrowserGetsTheWelcomePageAtEveryTryWhileACrowdTakesEverySlot
    WebLoadTest.ABrowserIsAnsweredAtEveryTryWhileAThousandConnectionsPipelineTheirRequests
    WebLoadTest.SlowReadersOfPipelinedAnswersAreClosedWithinTheLeastRate
    WebLoadTest.SlowReadersGiveWayBeforeKeptAliveBrowsersWhenSlotsAreScarce
    WebLoadTest.ARightLogInFromAFreshAddressPassesFortyWrongOnesInFlight
    WebLoadTest.APageComesAtOnceWhileTwoHundredWrongLogInsAreChecked
    HeavyPagesTest.TheWelcomePageAndALogInComeAtOnceWhileFourWholeMonthPagesAreMade
    EmailQueueRun.NoServerHoldsTheProgramAndAStopInTheMiddleOfAMailLetsGoAtOnce
    EmailConfigTestMail.TheWindowStaysUsableWhileATestMailStallsAndClosingItEndsTheMail
    MailSenderTest.AMailWaitingOnAServerEndsAtOnceWhenStoppedOrDestroyed
    OviraProgram.AServerThatNeverAnswersTheMessageHoldsNeitherTheStatusPortNorTheStop)
  set_tests_properties(${t} PROPERTIES RUN_SERIAL TRUE)
endforeach()
