#pragma once
// The more-games slider's paging rules, apart from any object: where a released drag goes, how fast
// the strip then glides, and one frame of that glide. Pages wrap around at both ends.

struct SliderPaging {
    // i moved into 0..pages-1 (pages > 0).
    static int Wrap(int i, int pages);

    struct Release {
        int page;     // the page to show
        float speed;  // snap speed, units per frame
    };
    // A drag released with lastDx the movement of its last frame and travel the pointer's x minus its
    // x at the press. A flick (lastDx != 0) moves one page against its direction; a slow drag
    // (lastDx == 0) moves one page only past a quarter of the screen width (integer division). The
    // snap speed is |lastDx| held within 30..100 units; a slow drag snaps at 50.
    static Release OnRelease(int showing, int pages, float lastDx, float travel, int screenWidth);

    // One frame of the glide of the strip's x towards the page's target (-pageWidth × page): moves by
    // |speed|, landing exactly on the target once it is at most that far.
    static float Glide(float x, int page, float pageWidth, float speed);
};
