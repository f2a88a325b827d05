#pragma once

// The growth table of a benchmark run over several sizes: each step's time at each size, its time per
// card, and the exponent of its growth from one size to the next (1 when the time grows as the cards
// do, 2 when it grows with their square). A step is called superlinear when an exponent between two
// sizes passes 1.15 and the larger time is long enough to be more than noise.

#include <QByteArray>
#include <QList>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

struct tGrowthRow
{
    std::string Step;
    std::vector<double> Ms; // one time per size, in milliseconds
};

inline QList<int> GrowthSizes(int argc, char **argv, int first)
{
    QList<int> sizes;
    for (int i = first; i < argc; ++i)
        if (const int n = QByteArray(argv[i]).toInt(); n > 0)
            sizes << n;
    return sizes.isEmpty() ? QList<int>{1000, 5000, 20000, 100000} : sizes;
}

inline void PrintGrowthTable(const QList<int> &sizes, const std::vector<tGrowthRow> &rows)
{
    constexpr double kSuperlinear = 1.15;
    constexpr double kNoiseMs = 50;
    std::printf(
        "\ngrowth table (ms, then microseconds per card, then the exponent from each size to the next)\n");
    std::printf("%-34s", "step");
    for (const int n : sizes)
        std::printf(" %9d cards", n);
    std::printf("   exponents\n");
    for (const tGrowthRow &row : rows) {
        std::printf("%-34s", row.Step.c_str());
        for (const double ms : row.Ms)
            std::printf(" %9.0f ms   ", ms);
        std::printf("\n%-34s", "");
        for (size_t i = 0; i < row.Ms.size(); ++i)
            std::printf(" %9.1f us/c ", row.Ms[i] * 1000.0 / sizes[qsizetype(i)]);
        bool superlinear = false;
        std::string steps;
        for (size_t i = 1; i < row.Ms.size(); ++i) {
            const double a = row.Ms[i - 1];
            const double b = row.Ms[i];
            if (a <= 0 || b <= 0)
                continue;
            const double k =
                std::log(b / a) / std::log(double(sizes[qsizetype(i)]) / sizes[qsizetype(i - 1)]);
            char text[64];
            std::snprintf(text, sizeof text, " %d->%d: %.2f", sizes[qsizetype(i - 1)], sizes[qsizetype(i)],
                          k);
            steps += text;
            superlinear = superlinear || (k > kSuperlinear && b > kNoiseMs);
        }
        std::printf("  %s  => %s\n", steps.c_str(), superlinear ? "SUPERLINEAR" : "linear");
    }
}
