// Four-lane accumulation of MomentSums for the readers' hot loops (x86 SSE2 only).
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include "MapStatistics.h"

namespace rvx {

// Sums of (value - shift) and its square, four floats at a time, in double lanes. Take4 adds
// four vectors with one dependent addition per sum, so the loop is not one long chain.
class MomentLanes {
 public:
  explicit MomentLanes(const MomentSums& into) : shift_(_mm_set1_pd(into.shift)) {}

  void Take(__m128 v) {
    __m128d lo, hi;
    Split(v, lo, hi);
    sum_ = _mm_add_pd(sum_, _mm_add_pd(lo, hi));
    squares_ = _mm_add_pd(squares_, _mm_add_pd(_mm_mul_pd(lo, lo), _mm_mul_pd(hi, hi)));
    count_ += 4;
  }
  void Take4(__m128 a, __m128 b, __m128 c, __m128 d) {
    __m128d a0, a1, b0, b1, c0, c1, d0, d1;
    Split(a, a0, a1);
    Split(b, b0, b1);
    Split(c, c0, c1);
    Split(d, d0, d1);
    const __m128d s = _mm_add_pd(_mm_add_pd(_mm_add_pd(a0, a1), _mm_add_pd(b0, b1)),
                                 _mm_add_pd(_mm_add_pd(c0, c1), _mm_add_pd(d0, d1)));
    const __m128d q = _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(a0, a0), _mm_mul_pd(a1, a1)),
                                            _mm_add_pd(_mm_mul_pd(b0, b0), _mm_mul_pd(b1, b1))),
                                 _mm_add_pd(_mm_add_pd(_mm_mul_pd(c0, c0), _mm_mul_pd(c1, c1)),
                                            _mm_add_pd(_mm_mul_pd(d0, d0), _mm_mul_pd(d1, d1))));
    sum_ = _mm_add_pd(sum_, s);
    squares_ = _mm_add_pd(squares_, q);
    count_ += 16;
  }
  // Adds the lanes' sums into `into` (whose shift they were taken about).
  void Fold(MomentSums& into) const {
    alignas(16) double s[2], q[2];
    _mm_store_pd(s, sum_);
    _mm_store_pd(q, squares_);
    into.sum += s[0] + s[1];
    into.sumSquares += q[0] + q[1];
    into.count += count_;
  }

 private:
  void Split(__m128 v, __m128d& lo, __m128d& hi) const {
    lo = _mm_sub_pd(_mm_cvtps_pd(v), shift_);
    hi = _mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), shift_);
  }

  __m128d shift_;
  __m128d sum_ = _mm_setzero_pd();
  __m128d squares_ = _mm_setzero_pd();
  std::uint64_t count_ = 0;
};

}  // namespace rvx
#endif
