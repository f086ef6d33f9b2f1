// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// The drum's long ring sums: they agree with the plain running sums to rounding, and the same
// values give the same bits wherever they sit in the ring, across the wrap included, and on both
// vector paths (the baseline and the wide vectors and the wrapped scalar loop group the terms
// alike). The block filter likewise.

#include "dk/dense_product.h"
#include "engine/ring_sums.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Values {
    uint32_t s = 3;
    double next() {
        s = s * 1103515245u + 12345u;
        return (s >> 8) * 0x1p-24 - 0.5;
    }
};

// Both vector paths where the machine has the wide one; the default path is restored.
std::vector<dk::VectorPath> paths() {
    if (dk::wideSupported()) return {dk::VectorPath::baseline, dk::VectorPath::wide};
    return {dk::VectorPath::baseline};
}

struct PathRestorer {
    dk::VectorPath saved = dk::vectorPath();
    ~PathRestorer() { dk::setVectorPath(saved); }
};

int wrap(int i, int size) {
    return ((i % size) + size) % size;
}

// A ring of `size` whose values, read relative to `at`, are the same whatever `at` is.
std::vector<float> ringAround(const std::vector<float>& pattern, int size, int at) {
    std::vector<float> ring(size);
    for (int i = 0; i < size; ++i) ring[wrap(at + i, size)] = pattern[i];
    return ring;
}

TEST(RingSums, FilterSumIsPlainSumAndIndependentOfPosition) {
    const int size = 300;
    Values v;
    std::vector<float> pattern(size);
    for (float& x : pattern) x = float(v.next());
    for (int taps : {1, 15, 16, 17, 117, 233}) {
        std::vector<double> h(taps);
        for (double& x : h) x = v.next();
        double first = 0;
        bool have = false;
        PathRestorer restore;
        for (dk::VectorPath path : paths())
            for (int newest : {size - 1, taps - 1, 250, 0, taps / 2, 5}) {
                dk::setVectorPath(path);
                // The newest value is pattern[taps - 1] at ring index `newest`.
                const std::vector<float> ring = ringAround(pattern, size, newest - (taps - 1));
                const double s = trevak::ringFilterSum(h.data(), taps, ring.data(), size, newest);
                double plain = 0, scale = 0;
                for (int k = 0; k < taps; ++k) {
                    plain += h[k] * double(ring[wrap(newest - k, size)]);
                    scale += std::fabs(h[k] * ring[wrap(newest - k, size)]);
                }
                EXPECT_NEAR(s, plain, 1e-15 * scale) << taps << " " << newest;
                if (!have) first = s, have = true;
                EXPECT_EQ(s, first) << taps << " " << newest;
            }
    }
}

// The block filter: every output the plain sum to rounding, the same bits on both vector paths
// (odd and even tap counts, so that the odd partial sum ends early or with the even one).
TEST(RingSums, FilterBlockIsPlainSumOnBothPaths) {
    Values v;
    for (int taps : {1, 2, 3, 17, 232, 233}) {
        std::vector<double> h(taps), x(taps - 1 + trevak::kFilterBlock);
        for (double& e : h) e = v.next();
        for (double& e : x) e = v.next();
        std::vector<double> first;
        PathRestorer restore;
        for (dk::VectorPath path : paths()) {
            dk::setVectorPath(path);
            std::vector<double> y(trevak::kFilterBlock);
            trevak::filterBlock(h.data(), taps, x.data(), y.data());
            for (int i = 0; i < trevak::kFilterBlock; ++i) {
                double plain = 0, scale = 0;
                for (int k = 0; k < taps; ++k) {
                    plain += h[k] * x[taps - 1 + i - k];
                    scale += std::fabs(h[k] * x[taps - 1 + i - k]);
                }
                EXPECT_NEAR(y[i], plain, 1e-15 * scale) << taps << " " << i;
            }
            if (first.empty()) first = y;
            EXPECT_EQ(y, first) << taps;
        }
    }
}

TEST(RingSums, SpreadsArePlainSumsAndIndependentOfPosition) {
    const int size = 500;
    Values v;
    std::vector<float> pattern(size);
    for (float& x : pattern) x = float(v.next());
    const int lengths[][2] = {{1, 1},   {1, 2},   {3, 15},   {15, 16},   {16, 17},
                              {20, 40}, {33, 33}, {40, 120}, {100, 161}, {161, 200}};
    for (const auto& len : lengths) {
        std::vector<float> a(len[0]), b(len[1]);
        for (float& x : a) x = float(v.next());
        for (float& x : b) x = float(v.next());
        double firstA = 0, firstB = 0;
        bool have = false;
        PathRestorer restore;
        for (dk::VectorPath path : paths())
            for (int j : {250, 0, 3, size - 2, len[1] - 1, size - len[1]}) {
                dk::setVectorPath(path);
                const std::vector<float> ring = ringAround(pattern, size, j - 250);
                double sa, sb;
                trevak::ringSpreads(a.data(), len[0], b.data(), len[1], ring.data(), size, j, sa,
                                    sb);
                for (int which = 0; which < 2; ++which) {
                    const std::vector<float>& k = which ? b : a;
                    double plain = double(k[0]) * ring[j], scale = std::fabs(plain);
                    for (size_t l = 1; l < k.size(); ++l) {
                        const double pair = double(ring[wrap(j + int(l), size)]) +
                                            double(ring[wrap(j - int(l), size)]);
                        plain += double(k[l]) * pair;
                        scale += std::fabs(double(k[l]) * pair);
                    }
                    EXPECT_NEAR(which ? sb : sa, plain, 1e-15 * scale) << len[0] << " " << len[1];
                }
                if (!have) firstA = sa, firstB = sb, have = true;
                EXPECT_EQ(sa, firstA) << len[0] << " " << len[1] << " at " << j;
                EXPECT_EQ(sb, firstB) << len[0] << " " << len[1] << " at " << j;
            }
    }
}

} // namespace
