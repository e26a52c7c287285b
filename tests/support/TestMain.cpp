// The main of every test executable: Google Test with the project's guards
// (contract checks and unexpected error lines fail the test). The engine-free
// math tests build it without the guards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifndef FC_TEST_WITHOUT_ENGINE
#include "tests/support/TestGuards.h"
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
#ifndef FC_TEST_WITHOUT_ENGINE
    fc::test::InstallTestGuards();
#endif
    return RUN_ALL_TESTS();
}
