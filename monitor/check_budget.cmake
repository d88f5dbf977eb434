# Fails the build when a monitor image holds more code than its budget.
file(SIZE ${IMAGE} size)
if(size GREATER BUDGET)
  file(REMOVE ${IMAGE})
  message(FATAL_ERROR "${IMAGE}: ${size} bytes of code, over the budget of ${BUDGET}")
endif()
message(STATUS "${IMAGE}: ${size} of ${BUDGET} bytes")
