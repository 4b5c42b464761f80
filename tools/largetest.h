#pragma once

#include "testcontents.h"

// A test of 10,000 questions with four options each, for benchmarks and
// stress tests; variants differ in every question.
TestContents largeTest(const QString &variant = QStringLiteral("A"));
