#pragma once

#include "editordocument.h"
#include "testlayout.h"

// A whole test as the editor holds it: the settings and the questions.
struct TestContents
{
    TestSettings settings;
    RunOptions options;
    EditorDocument document;

    friend bool operator==(const TestContents &a, const TestContents &b)
    {
        return a.settings == b.settings && a.options == b.options && a.document == b.document;
    }
    friend bool operator!=(const TestContents &a, const TestContents &b) { return !(a == b); }
};
