// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Trevak Mirvalde authors
#include "dk/sys.h"

#include <initializer_list>

namespace dk {

namespace {

// t = m transposed, in t's storage when it is large enough.
void transposeInto(const Mat& m, Mat& t) {
    t.r = m.c;
    t.c = m.r;
    t.a.resize(m.a.size());
    for (int i = 0; i < m.r; ++i)
        for (int j = 0; j < m.c; ++j) t(j, i) = m(i, j);
}

// Rows of the side-by-side matrix [parts...] in sparse form; every part has `rows` rows. The
// arrays keep their storage, so a rebuild with no more entries allocates nothing.
void buildCsr(Sys::Csr& out, int rows, std::initializer_list<const Mat*> parts) {
    out.clear();
    int columns = 0;
    for (const Mat* m : parts) columns += m->c;
    for (int k = 0; k < rows; ++k) {
        int offset = 0;
        for (const Mat* m : parts) {
            out.appendRow(*m, k, offset);
            offset += m->c;
        }
        out.closeRow();
    }
    out.fin(columns, false);
}

} // namespace

void Sys::finish() {
    transposeInto(K, Kt);
    buildCsr(Cp, nPorts, {&Spx, &Spu});
    buildCsr(Ck, nPorts, {&K});
    buildCsr(Cx, nStates, {&Sxx, &Sxu, &Sxi});
    buildCsr(Cy, nOutputs, {&Syx, &Syu, &Syi});
}

} // namespace dk
