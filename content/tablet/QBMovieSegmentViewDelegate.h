#pragma once
// Told which special theme the strip's user picked.
class QBMovieSegmentViewDelegate {
public:
    virtual ~QBMovieSegmentViewDelegate() = default;
    virtual void qbmovieSegmentDidSelectRowAtIndex(int index) = 0;
};
