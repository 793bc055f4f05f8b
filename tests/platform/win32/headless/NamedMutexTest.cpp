#include "platform/win32/NamedMutex.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using win32::NamedMutex;

namespace
{
    // A name no other test run uses at the same time.
    std::string uniqueName(const std::string& title)
    {
        return "TovikMutex_" + title + "_" + std::to_string(getpid());
    }

    // A child process that takes the lock and keeps it until killed; its
    // verdict ('held', 'exists', 'failed') comes back through a pipe.
    struct Holder
    {
        pid_t pid = -1;
        char verdict = 0;
    };

    Holder startHolder(const std::string& name)
    {
        int channel[2];
        if (pipe(channel) != 0)
            return {};
        Holder holder;
        holder.pid = fork();
        if (holder.pid == 0)
        {
            close(channel[0]);
            NamedMutex mutex(name);
            const char verdict = mutex.isHeld() ? 'h' : (mutex.alreadyExists() ? 'e' : 'f');
            (void)!write(channel[1], &verdict, 1);
            close(channel[1]);
            for (;;)
                pause();
        }
        close(channel[1]);
        if (read(channel[0], &holder.verdict, 1) != 1)
            holder.verdict = 0;
        close(channel[0]);
        return holder;
    }

    void stopHolder(const Holder& holder)
    {
        if (holder.pid <= 0)
            return;
        kill(holder.pid, SIGKILL);
        int status = 0;
        waitpid(holder.pid, &status, 0);
    }
}

TEST(NamedMutex, SecondProcessWithSameNameIsRefused)
{
    const std::string name = uniqueName("Game");
    const Holder first = startHolder(name);
    ASSERT_EQ(first.verdict, 'h');

    const Holder second = startHolder(name);
    EXPECT_EQ(second.verdict, 'e');
    stopHolder(second);

    // Another title is another lock.
    const Holder other = startHolder(uniqueName("OtherGame"));
    EXPECT_EQ(other.verdict, 'h');
    stopHolder(other);

    // This process is a third one: refused too, while the first holds it.
    NamedMutex here(name);
    EXPECT_FALSE(here.isHeld());
    EXPECT_TRUE(here.alreadyExists());

    stopHolder(first);
}

TEST(NamedMutex, ReleasedWhenTheHolderDies)
{
    const std::string name = uniqueName("Crashy");
    const Holder holder = startHolder(name);
    ASSERT_EQ(holder.verdict, 'h');
    stopHolder(holder);   // killed: no destructor ran, the kernel freed the name

    NamedMutex again(name);
    EXPECT_TRUE(again.isHeld());
    EXPECT_FALSE(again.alreadyExists());
}

TEST(NamedMutex, CloseAndDestructionFreeTheName)
{
    const std::string name = uniqueName("Closing");
    {
        NamedMutex first(name);
        ASSERT_TRUE(first.isHeld());
        first.close();
        EXPECT_FALSE(first.isHeld());
        NamedMutex second(name);
        EXPECT_TRUE(second.isHeld());
    }
    NamedMutex third(name);
    EXPECT_TRUE(third.isHeld());
}

TEST(NamedMutex, LongNamesDifferingAtTheEndAreDistinct)
{
    const std::string common(300, 'x');
    NamedMutex first(uniqueName(common + "A"));
    NamedMutex second(uniqueName(common + "B"));
    EXPECT_TRUE(first.isHeld());
    EXPECT_TRUE(second.isHeld());
    NamedMutex again(uniqueName(common + "A"));
    EXPECT_TRUE(again.alreadyExists());
}
