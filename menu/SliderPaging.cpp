/*
 * Turns a released drag into a target page and a glide speed, then moves the strip one step per
 * call, using only its arguments.
 */
#include "menu/SliderPaging.h"

#include <cmath>

int SliderPaging::Wrap(int i, int pages) {
    if (pages <= 0) return 0;
    // The remainder keeps the sign of i: with 5 pages, -1 stays -1 and then becomes 4.
    i %= pages;
    return i < 0 ? i + pages : i;
}

SliderPaging::Release SliderPaging::OnRelease(int showing, int pages, float lastDx, float travel,
                                              int screenWidth) {
    Release r{showing, lastDx};
    if (lastDx > 0) {
        r.page = Wrap(showing - 1, pages);
    } else if (lastDx < 0) {
        r.page = Wrap(showing + 1, pages);
    } else {
        // At width 1280 the travel must exceed 320; exactly 320 stays on the page.
        if (std::fabs(travel) > static_cast<float>(screenWidth / 4))
            r.page = Wrap(travel > 0 ? showing - 1 : showing + 1, pages);
        r.speed = 50;
    }
    // The glide reads the speed's size only, in both tests.
    if (std::fabs(r.speed) < 30)
        r.speed = 50;
    else if (std::fabs(r.speed) > 100)
        r.speed = 100;
    // A flick of 12 thus glides at 50, one of 60 at 60 and one of 250 at 100.
    return r;
}

float SliderPaging::Glide(float x, int page, float pageWidth, float speed) {
    const float target = -pageWidth * static_cast<float>(page);
    const float step = std::fabs(speed);
    if (std::fabs(target - x) <= step) return target;
    return x + (target > x ? step : -step);
}
