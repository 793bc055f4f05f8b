/*
 * Checks the life cycle that a resource gets from its reference count, using a scripted resource
 * that counts its compile and release hooks and answers the compile as told. The first reference
 * compiles and the last one releases, while direct calls to compile and release keep to the same
 * compiled flag. A period runs from a successful compile to the next release, and each hook
 * succeeds at most once in it.
 */
#include "tests/resources/ScriptedResource.h"

#include <gtest/gtest.h>

#include <string>

using TovikTest::ScriptedResource;

namespace
{
    ResourceFactoryParam s_params( const std::string & _name )
    {
        ResourceFactoryParam params;
        params.name = _name;
        params.category = "Data/";
        params.group = "Pack";
        params.file = "Data/Pack.resource";
        return params;
    }

    TEST( ResourceReference, KeepsItsFactoryParams )
    {
        // Construction alone takes no reference and compiles nothing, hence the 0 and the false
        // below.
        ScriptedResource resource( s_params( "Hero" ), nullptr );

        EXPECT_EQ( resource.getName(), "Hero" );
        EXPECT_EQ( resource.getFactoryParams().category, "Data/" );
        EXPECT_EQ( resource.getFactoryParams().group, "Pack" );
        EXPECT_EQ( resource.getFactoryParams().file, "Data/Pack.resource" );
        EXPECT_EQ( resource.countReference(), 0u );
        EXPECT_FALSE( resource.isCompile() );

        resource.setName( "Villain" );
        EXPECT_EQ( resource.getName(), "Villain" );
    }

    // Each step: an operation, what the compile would answer, and the count,
    // compiled flag and hook calls expected after it.
    TEST( ResourceReference, CountTransitionsCompileOnFirstAndReleaseOnLast )
    {
        enum Op { Inc, Dec };

        struct Step
        {
            Op op;
            bool compileResult;
            unsigned int answer;
            bool compiled;
            int compiles;
            int releases;
        };

        // The compiles column counts attempts, failed ones too: two failures and one success make
        // 3. The releases column moves only when the count drops from 1 to 0.
        const Step steps[] = {
            { Dec, true, 0, false, 0, 0 },  // giving back at 0 changes nothing
            { Inc, false, 0, false, 1, 0 }, // a failed compile leaves 0
            { Inc, false, 0, false, 2, 0 }, // and the next reference retries
            { Inc, true, 1, true, 3, 0 },   // first good reference compiles
            { Inc, true, 2, true, 3, 0 },   // the second does not
            { Dec, true, 1, true, 3, 0 },
            { Dec, true, 0, false, 3, 1 },  // the last one releases
            { Dec, true, 0, false, 3, 1 },
            { Inc, true, 1, true, 4, 1 },   // a new period compiles again
        };

        ScriptedResource resource( s_params( "A" ), nullptr );

        int index = 0;
        for( const Step & step : steps )
        {
            // Set before every step, but it matters only when a reference is added at count 0, the
            // one place where the hook runs.
            resource.compileResult = step.compileResult;

            unsigned int answer = step.op == Inc ? resource.incrementReference() : resource.decrementReference();

            // Both operations answer with the count after the change, so a failed first reference
            // answers 0 and a caller can tell it from success.
            EXPECT_EQ( answer, step.answer ) << "step " << index;
            EXPECT_EQ( resource.countReference(), step.answer ) << "step " << index;
            EXPECT_EQ( resource.isCompile(), step.compiled ) << "step " << index;
            EXPECT_EQ( resource.compiles, step.compiles ) << "step " << index;
            EXPECT_EQ( resource.releases, step.releases ) << "step " << index;

            // The index only labels failures, so that a message points to the row of the table.
            ++index;
        }
    }

    TEST( ResourceReference, DirectCompileAndReleaseRunEachHookOncePerPeriod )
    {
        ScriptedResource resource( s_params( "A" ), nullptr );

        // Never compiled, so there is nothing to release and the hook must not run.
        resource.release();
        EXPECT_EQ( resource.releases, 0 );

        EXPECT_TRUE( resource.compile() );
        // Already compiled: the answer is true again without a second run of the hook.
        EXPECT_TRUE( resource.compile() );
        EXPECT_EQ( resource.compiles, 1 );

        resource.release();
        // The first release ended the period, so this one does nothing and the count of hook calls
        // stays at 1.
        resource.release();
        EXPECT_EQ( resource.releases, 1 );
        EXPECT_FALSE( resource.flagDuringRelease );

        // A reference to a resource compiled directly compiles nothing more.
        EXPECT_TRUE( resource.compile() );
        EXPECT_EQ( resource.incrementReference(), 1u );
        // One compile for each of the two periods; the reference found the flag set and added
        // none.
        EXPECT_EQ( resource.compiles, 2 );
    }
}
