/*
 * Loads a real library built for the test, calls a function found in it by name, and checks that a
 * failed load gives a null handle the other calls accept.
 */
#include "platform/win32/SharedLibrary.h"

#include <gtest/gtest.h>

using namespace win32;

TEST(SharedLibrary, SymbolOfABuiltLibraryIsFoundAndCalled)
{
    void* library = loadLibrary(TOVIK_TEST_LIBRARY);
    ASSERT_NE(library, nullptr);
    using Answer = int (*)();
    auto answer = reinterpret_cast<Answer>(getProcAddress(library, "tovik_test_answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(getProcAddress(library, "no_such_symbol"), nullptr);
    // answer points into the library, so it must not be called after this.
    freeLibrary(library);
}

TEST(SharedLibrary, MissingLibraryGivesANullHandleWithNullSymbols)
{
    void* library = loadLibrary("/nonexistent/libtovik_missing.so");
    EXPECT_EQ(library, nullptr);
    EXPECT_EQ(getProcAddress(library, "tovik_test_answer"), nullptr);
    freeLibrary(library);   // harmless
    EXPECT_EQ(loadLibrary(""), nullptr);
}
