#pragma once

#include "spool.h"

// The spool a program's main makes: for the journal in force at each
// delivery, in the user's data folder, as the test's environment names them.
struct SpoolInForce : Spool
{
    SpoolInForce()
        : Spool(&JournalAddress::inForce, Spool::defaultFolder())
    {
    }
};
