// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
// Dense kernels: inversion, the small solve (fixed-size against general), sparse products and the
// complex counterparts. Expected values are closed forms or properties (A A^-1 = I, A x = b).

#include "dk/dense_product.h"
#include "dk/kernels.h"
#include "dk/sys.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

dk::Mat mat(int r, int c, std::vector<double> a) {
    dk::Mat m(r, c);
    m.a = std::move(a);
    return m;
}

// A random n x n matrix whose pivots need row exchanges (small diagonal), well conditioned enough
// for residual checks.
std::vector<double> randomMatrix(int n, std::mt19937& rng) {
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    std::vector<double> a(static_cast<size_t>(n) * n);
    for (double& e : a) e = d(rng);
    for (int k = 0; k < n; ++k) a[k * n + k] *= 0.1;
    return a;
}

TEST(Invert, SmallCasesFromClosedForms) {
    dk::Mat swap = mat(2, 2, {0, 1, 1, 0});
    ASSERT_TRUE(dk::invert(swap));
    EXPECT_EQ(swap.a, (std::vector<double>{0, 1, 1, 0}));

    dk::Mat singular = mat(2, 2, {1, 2, 2, 4});
    EXPECT_FALSE(dk::invert(singular));

    dk::Mat empty;
    EXPECT_TRUE(dk::invert(empty));
    EXPECT_EQ(empty.r, 0);

    // [[2, 1], [1, 1]]^-1 = [[1, -1], [-1, 2]].
    dk::Mat m = mat(2, 2, {2, 1, 1, 1});
    ASSERT_TRUE(dk::invert(m));
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(m.a[k], (std::vector<double>{1, -1, -1, 2})[k], 1e-15);
}

TEST(Invert, TiedPivotKeepsTheFirstRow) {
    // Column 0 holds 1 and -1. Keeping row 0 as pivot yields element (0,0) as 1 - a/(a+b); taking
    // row 1 would yield b/(a+b), equal in exact arithmetic but not in these doubles.
    const double a = 0.372, b = 0.182, inv = 1.0 / (a + b);
    const double firstRow = 1.0 - a * inv, secondRow = b * inv;
    ASSERT_NE(firstRow, secondRow);
    dk::Mat m = mat(2, 2, {1, a, -1, b});
    ASSERT_TRUE(dk::invert(m));
    EXPECT_EQ(m(0, 0), firstRow);

    dk::Mat plain = mat(2, 2, {1, 0, -1, 1}); // [[1, 0], [-1, 1]]^-1 = [[1, 0], [1, 1]]
    ASSERT_TRUE(dk::invert(plain));
    EXPECT_EQ(plain.a, (std::vector<double>{1, 0, 1, 1}));
}

TEST(Invert, ProductWithOriginalIsIdentity) {
    std::mt19937 rng(7);
    for (int n : {1, 3, 8, 17, 40}) {
        const std::vector<double> a = randomMatrix(n, rng);
        dk::Mat m = mat(n, n, a);
        ASSERT_TRUE(dk::invert(m)) << n;
        double worst = 0.0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double s = 0.0;
                for (int k = 0; k < n; ++k) s += a[i * n + k] * m(k, j);
                worst = std::fmax(worst, std::fabs(s - (i == j ? 1.0 : 0.0)));
            }
        EXPECT_LT(worst, 1e-11) << n;
    }
}

// Gauss-Jordan with partial pivoting and the identity side by side, every operation written out:
// the inversion may skip work on exact zeros and dead columns, and may take either vector path,
// but must give these bits.
TEST(Invert, KeepsTheGaussJordanOperations) {
    std::mt19937 rng(17);
    const dk::VectorPath saved = dk::vectorPath();
    for (int n : {1, 2, 5, 9, 24}) {
        const std::vector<double> a0 = randomMatrix(n, rng);
        std::vector<double> A = a0, B(static_cast<size_t>(n) * n, 0.0);
        for (int k = 0; k < n; ++k) B[k * n + k] = 1.0;
        for (int j = 0; j < n; ++j) {
            int piv = j;
            for (int r = j + 1; r < n; ++r)
                if (std::fabs(A[r * n + j]) > std::fabs(A[piv * n + j])) piv = r;
            for (int k = 0; k < n; ++k) {
                std::swap(A[j * n + k], A[piv * n + k]);
                std::swap(B[j * n + k], B[piv * n + k]);
            }
            const double inv = 1.0 / A[j * n + j];
            for (int k = 0; k < n; ++k) A[j * n + k] *= inv, B[j * n + k] *= inv;
            for (int l = 0; l < n; ++l) {
                const double f = A[l * n + j];
                if (l == j || f == 0.0) continue;
                for (int k = 0; k < n; ++k) {
                    A[l * n + k] -= f * A[j * n + k];
                    B[l * n + k] -= f * B[j * n + k];
                }
            }
        }
        for (dk::VectorPath path : {dk::VectorPath::baseline, dk::VectorPath::wide}) {
            dk::setVectorPath(path);
            dk::Mat m = mat(n, n, a0);
            ASSERT_TRUE(dk::invert(m));
            EXPECT_EQ(m.a, B) << n << " wide " << int(path);
        }
    }
    dk::setVectorPath(saved);
}

TEST(Invert, RowStrideWiderThanSize) {
    // A 2 x 3 Mat is read as the 2 x 2 matrix in its first two columns.
    dk::Mat m = mat(2, 3, {2, 1, 99, 1, 1, 99});
    ASSERT_TRUE(dk::invert(m));
    EXPECT_EQ(m.c, 2);
    EXPECT_EQ(m.a, (std::vector<double>{1, -1, -1, 2}));
}

TEST(GaussSolve, PivotFloorAtOneEMinus300) {
    const double below = std::nextafter(1e-300, 0.0), above = std::nextafter(1e-300, 1.0);
    for (int n : {1, 3, 20}) {
        for (double pivot : {below, above}) {
            // Identity with the pivot in the middle of the diagonal.
            std::vector<double> A(static_cast<size_t>(n) * n, 0.0), b(n, 1.0);
            for (int k = 0; k < n; ++k) A[k * n + k] = 1.0;
            A[(n / 2) * n + n / 2] = pivot;
            std::vector<double> A2 = A, b2 = b;
            EXPECT_EQ(dk::gaussSolve(n, A.data(), b.data()), pivot == above) << n;
            EXPECT_EQ(dk::gaussSolveGeneral(n, A2.data(), b2.data()), pivot == above) << n;
        }
    }
}

TEST(GaussSolve, TiedPivotKeepsTheFirstRow) {
    // A = [[1, a], [-1, b]]: without a row exchange x0 = b0 - a x1, with one x0 = -(b1 - b x1).
    const double a = 1.537, b = 1.404, b0 = 0.606, b1 = 1.155;
    const double x1 = (b1 + b0) / (b + a);
    const double firstRow = (b0 - a * x1) / 1.0, secondRow = (b1 - b * x1) / -1.0;
    ASSERT_NE(firstRow, secondRow);
    for (auto solve : {dk::gaussSolve, dk::gaussSolveGeneral}) {
        double A[4] = {1, a, -1, b}, rhs[2] = {b0, b1};
        ASSERT_TRUE(solve(2, A, rhs));
        EXPECT_EQ(rhs[0], firstRow);
        EXPECT_EQ(rhs[1], x1);
    }
}

TEST(GaussSolve, FixedSizesAreBitIdenticalToGeneralAndSolve) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    for (int n = 1; n <= 20; ++n) {
        for (int trial = 0; trial < 20; ++trial) {
            const std::vector<double> A0 = randomMatrix(n, rng);
            std::vector<double> b0(n);
            for (double& e : b0) e = d(rng);
            std::vector<double> A1 = A0, x1 = b0, A2 = A0, x2 = b0;
            ASSERT_TRUE(dk::gaussSolve(n, A1.data(), x1.data()));
            ASSERT_TRUE(dk::gaussSolveGeneral(n, A2.data(), x2.data()));
            ASSERT_EQ(0, std::memcmp(x1.data(), x2.data(), sizeof(double) * n)) << "n = " << n;
            double worst = 0.0;
            for (int i = 0; i < n; ++i) {
                double s = -b0[i];
                for (int k = 0; k < n; ++k) s += A0[i * n + k] * x1[k];
                worst = std::fmax(worst, std::fabs(s));
            }
            EXPECT_LT(worst, 1e-10) << "n = " << n;
        }
    }
}

// Factors once, solves twice: each solve agrees with gaussSolve on the same matrix to a few units
// in the last place (it multiplies by the pivots' reciprocals where gaussSolve divides) and leaves
// a residual at rounding level, at the fixed sizes and beyond them; the factors survive a solve
// unchanged, and a singular matrix fails to factor. Both vector paths give the same bits.
TEST(GaussSolve, FactorsServeSeveralRightHandSides) {
    std::mt19937 rng(13);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    const dk::VectorPath saved = dk::vectorPath();
    for (int n = 1; n <= 20; ++n) {
        const std::vector<double> A0 = randomMatrix(n, rng);
        std::vector<double> LU = A0, wideLU = A0;
        std::vector<int> piv(n), widePiv(n);
        dk::setVectorPath(dk::VectorPath::baseline);
        ASSERT_TRUE(dk::luFactor(n, LU.data(), piv.data())) << n;
        dk::setVectorPath(dk::VectorPath::wide);
        ASSERT_TRUE(dk::luFactor(n, wideLU.data(), widePiv.data())) << n;
        EXPECT_EQ(wideLU, LU) << n;
        EXPECT_EQ(widePiv, piv) << n;
        const std::vector<double> factors = LU;
        for (int rhs = 0; rhs < 2; ++rhs) {
            std::vector<double> b(n);
            for (double& e : b) e = d(rng);
            std::vector<double> A1 = A0, x1 = b, x = b, wideX = b;
            ASSERT_TRUE(dk::gaussSolve(n, A1.data(), x1.data()));
            dk::luSolve(n, LU.data(), piv.data(), wideX.data());
            dk::setVectorPath(dk::VectorPath::baseline);
            dk::luSolve(n, LU.data(), piv.data(), x.data());
            dk::setVectorPath(dk::VectorPath::wide);
            EXPECT_EQ(wideX, x) << n;
            for (int i = 0; i < n; ++i) {
                EXPECT_NEAR(x[i], x1[i], 1e-12 * (1 + std::fabs(x1[i]))) << "n = " << n;
                double s = -b[i];
                for (int k = 0; k < n; ++k) s += A0[i * n + k] * x[k];
                EXPECT_LT(std::fabs(s), 1e-10) << "n = " << n;
            }
        }
        EXPECT_EQ(LU, factors);
    }
    dk::setVectorPath(saved);
    std::vector<double> singular(9, 1.0);
    int piv[3];
    EXPECT_FALSE(dk::luFactor(3, singular.data(), piv));
}

// Matrices the Newton solve meets that random ones do not: zero multipliers (a device in cutoff
// leaves whole columns of I - K J at the identity), tied pivot candidates, a zero column. The
// factors, the exchanges, the solution and the verdict are the same on both vector paths.
TEST(GaussSolve, BothPathsAgreeOnZerosTiesAndSingularColumns) {
    const dk::VectorPath saved = dk::vectorPath();
    std::mt19937 rng(29);
    for (int n : {5, 8, 12}) {
        std::vector<std::vector<double>> cases;
        std::vector<double> sparse = randomMatrix(n, rng);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                if ((r + 2 * c) % 3 == 0 && r != c) sparse[r * n + c] = 0.0;
        cases.push_back(sparse);
        std::vector<double> ties = randomMatrix(n, rng);
        for (int r = 0; r < n; ++r) ties[r * n] = (r % 2 ? -0.5 : 0.5);
        cases.push_back(ties);
        std::vector<double> dead = randomMatrix(n, rng);
        for (int r = 0; r < n; ++r) dead[r * n + n / 2] = 0.0;
        cases.push_back(dead);
        for (const std::vector<double>& a : cases) {
            std::vector<double> lu[2] = {a, a}, x[2];
            std::vector<int> piv[2] = {std::vector<int>(n), std::vector<int>(n)};
            bool ok[2];
            for (int wide = 0; wide < 2; ++wide) {
                dk::setVectorPath(wide ? dk::VectorPath::wide : dk::VectorPath::baseline);
                ok[wide] = dk::luFactor(n, lu[wide].data(), piv[wide].data());
                x[wide].assign(n, 1.0);
                if (ok[wide]) dk::luSolve(n, lu[wide].data(), piv[wide].data(), x[wide].data());
            }
            EXPECT_EQ(ok[0], ok[1]) << n;
            if (!ok[0]) continue;
            EXPECT_EQ(lu[0], lu[1]) << n;
            EXPECT_EQ(piv[0], piv[1]) << n;
            EXPECT_EQ(x[0], x[1]) << n;
        }
        EXPECT_FALSE(dk::luFactor(n, cases[2].data(), std::vector<int>(n).data())) << n;
    }
    dk::setVectorPath(saved);
}

TEST(GaussSolve, SingularMatrixFails) {
    for (int n : {2, 5, 16, 18}) {
        std::vector<double> A(static_cast<size_t>(n) * n, 1.0), b(n, 1.0); // rank 1
        EXPECT_FALSE(dk::gaussSolve(n, A.data(), b.data())) << n;
    }
}

// A Csr with `rows` x `cols` and the first `nnz` positions (row-major) filled with 1..nnz.
dk::Sys::Csr filledCsr(int rows, int cols, int nnz) {
    dk::Sys::Csr m;
    m.rowStart.assign(1, 0);
    int placed = 0;
    for (int k = 0; k < rows; ++k) {
        for (int j = 0; j < cols && placed < nnz; ++j, ++placed) {
            m.col.push_back(j);
            m.val.push_back(placed + 1.0);
        }
        m.closeRow();
    }
    return m;
}

TEST(Csr, DenseRuleNeedsEightColumnsAndSixtyPercent) {
    struct Case {
        int rows, cols, nnz;
        bool allow, dense;
    };
    const Case cases[] = {
        {3, 8, 15, true, true},   // 150 >= 144
        {3, 8, 14, true, false},  // 140 < 144
        {3, 8, 15, false, false}, // not allowed
        {3, 7, 21, true, false},  // 7 columns or fewer stay sparse
        {0, 9, 0, true, false},   // no rows
        {1, 10, 10, true, true},
    };
    for (const Case& c : cases) {
        dk::Sys::Csr m = filledCsr(c.rows, c.cols, c.nnz);
        m.fin(c.cols, c.allow);
        EXPECT_EQ(m.dense, c.dense) << c.rows << "x" << c.cols << " nnz " << c.nnz;
        EXPECT_EQ(m.full.size(), c.dense ? static_cast<size_t>(c.rows) * c.cols : 0u);
    }
}

TEST(Csr, ApplyMatchesDenseProductInBothForms) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    for (int cols : {1, 5, 9, 13}) {
        const int rows = 6;
        dk::Mat M(rows, cols);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) M(i, j) = (i == 2 || (i + j) % 5 == 1) ? 0.0 : d(rng);
        std::vector<double> x(cols);
        for (double& e : x) e = d(rng);
        for (bool allowDense : {false, true}) {
            dk::Sys::Csr m;
            for (int i = 0; i < rows; ++i) {
                m.appendRow(M, i, 0);
                m.closeRow();
            }
            m.fin(cols, allowDense);
            std::vector<double> y(rows, std::numeric_limits<double>::quiet_NaN());
            m.apply(x.data(), y.data());
            EXPECT_EQ(y[2], 0.0); // a row without entries writes 0
            for (int i = 0; i < rows; ++i) {
                double s = 0.0;
                for (int j = 0; j < cols; ++j) s += M(i, j) * x[j];
                EXPECT_NEAR(y[i], s, 1e-14) << cols << " " << allowDense;
            }
        }
    }
}

TEST(Csr, DenseFormKeepsTheFourPartialSumOrder) {
    // Dense rows are summed in four partial sums over blocks of four columns, combined as
    // (s0 + s1) + (s2 + s3), then the remaining columns; both vector paths must keep every bit,
    // whatever the number of rows (taken four at a time) and columns.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    const dk::VectorPath saved = dk::vectorPath();
    for (int rows : {1, 3, 4, 5, 9})
        for (int cols : {8, 9, 10, 11, 12, 27}) {
            dk::Mat M(rows, cols);
            for (double& e : M.a) e = d(rng) * std::exp(8.0 * d(rng));
            std::vector<double> x(cols);
            for (double& e : x) e = d(rng) * std::exp(8.0 * d(rng));
            dk::Sys::Csr m;
            for (int i = 0; i < rows; ++i) {
                m.appendRow(M, i, 0);
                m.closeRow();
            }
            m.fin(cols, true);
            ASSERT_TRUE(m.dense);
            for (dk::VectorPath path : {dk::VectorPath::baseline, dk::VectorPath::wide}) {
                dk::setVectorPath(path);
                std::vector<double> y(rows);
                m.apply(x.data(), y.data());
                for (int i = 0; i < rows; ++i) {
                    double s[4] = {0, 0, 0, 0};
                    int j = 0;
                    for (; j + 4 <= cols; j += 4)
                        for (int l = 0; l < 4; ++l) s[l] += M(i, j + l) * x[j + l];
                    double ref = (s[0] + s[1]) + (s[2] + s[3]);
                    for (; j < cols; ++j) ref += M(i, j) * x[j];
                    EXPECT_EQ(y[i], ref) << rows << "x" << cols << " wide " << int(path);
                }
            }
        }
    dk::setVectorPath(saved);
}

TEST(ColumnProduct, SumsEachRowColumnAfterColumnOnBothPaths) {
    // Every y[k] is one chain of additions in column order, from 0 or from a base, whatever
    // the number of rows (passes of up to 16 or 32 rows, then the rest) and columns.
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    const dk::VectorPath saved = dk::vectorPath();
    for (int ld : {4, 8, 12, 16, 20, 28, 32, 36, 44})
        for (int cols : {0, 1, 5, 23})
            for (bool add : {false, true}) {
                std::vector<double> M(static_cast<size_t>(ld) * cols), x(cols), y0(ld);
                for (double& e : M) e = d(rng) * std::exp(8.0 * d(rng));
                for (double& e : x) e = d(rng) * std::exp(8.0 * d(rng));
                for (double& e : y0) e = d(rng) * std::exp(8.0 * d(rng));
                for (dk::VectorPath path : {dk::VectorPath::baseline, dk::VectorPath::wide}) {
                    dk::setVectorPath(path);
                    // Through the general entry and through the kernel chosen for this ld.
                    std::vector<double> y = y0, yKept = y0;
                    dk::columnProduct(M.data(), ld, cols, x.data(), add ? y.data() : nullptr,
                                      y.data());
                    dk::columnKernelFor(ld)(M.data(), ld, cols, x.data(), add ? y0.data() : nullptr,
                                            yKept.data());
                    for (int k = 0; k < ld; ++k) {
                        double ref = add ? y0[k] : 0.0;
                        for (int j = 0; j < cols; ++j)
                            ref += M[static_cast<size_t>(j) * ld + k] * x[j];
                        EXPECT_EQ(y[k], ref)
                            << ld << "x" << cols << " add " << add << " wide " << int(path);
                        EXPECT_EQ(yKept[k], ref) << ld << "x" << cols << " kept kernel";
                    }
                }
            }
    dk::setVectorPath(saved);
}

// The wide path is taken wherever the processor has it, and a machine without it keeps the
// baseline even when asked for the wide one.
TEST(Csr, WidePathFollowsTheProcessor) {
    const dk::VectorPath saved = dk::vectorPath();
    dk::setVectorPath(dk::VectorPath::wide);
    EXPECT_EQ(dk::vectorPath(),
              dk::wideSupported() ? dk::VectorPath::wide : dk::VectorPath::baseline);
    dk::setVectorPath(dk::VectorPath::baseline);
    EXPECT_EQ(dk::vectorPath(), dk::VectorPath::baseline);
    dk::setVectorPath(saved);
}

TEST(Csr, StoresNanButNotZeros) {
    dk::Mat M(1, 4);
    M.a = {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(), 2.0};
    dk::Sys::Csr m;
    m.appendRow(M, 0, 10);
    m.closeRow();
    EXPECT_EQ(m.col, (std::vector<int>{12, 13}));
}

TEST(Csr, DefaultIsAValidEmptyMatrix) {
    const dk::Sys::Csr m;
    EXPECT_EQ(m.rowStart, std::vector<int>{0});
    EXPECT_EQ(m.rows(), 0);
    m.apply(nullptr, nullptr);
}

TEST(ComplexKernels, TwoByTwoAgainstClosedForms) {
    using C = dk::Cplx;
    const C a(1, 2), b(-0.5, 0.25), c(3, -1), d(0.2, 4);
    const C det = a * d - b * c;
    dk::CMat m(2, 2);
    m.a = {a, b, c, d};
    dk::invertC(m);
    const C expect[4] = {d / det, -b / det, -c / det, a / det};
    for (int k = 0; k < 4; ++k) EXPECT_LT(std::abs(m.a[k] - expect[k]), 1e-15);

    // Cramer's rule for A x = r.
    const C r0(1, -1), r1(0.5, 2);
    C A[4] = {a, b, c, d}, x[2] = {r0, r1};
    dk::gaussSolveC(2, A, x);
    EXPECT_LT(std::abs(x[0] - (r0 * d - b * r1) / det), 1e-15);
    EXPECT_LT(std::abs(x[1] - (a * r1 - r0 * c) / det), 1e-15);
}

TEST(ComplexKernels, ZeroPivotGivesNonFiniteInsteadOfFailure) {
    dk::CMat m(2, 2); // all zeros
    dk::invertC(m);
    EXPECT_FALSE(std::isfinite(std::abs(m.a[0])));
    dk::Cplx A[1] = {0.0}, b[1] = {1.0};
    dk::gaussSolveC(1, A, b);
    EXPECT_FALSE(std::isfinite(std::abs(b[0])));
}

} // namespace
