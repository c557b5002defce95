#pragma once

#include "platform/ui/HostedView.h"

class QLabel;
class QMovie;

namespace platform {

// Shows an animated image (a QMovie: GIF and the other animated formats
// Qt reads), played from its file, not copied into memory.
class MovieView : public HostedView {
public:
    explicit MovieView(const Rect& frame = Rect());
    ~MovieView() override;

    QString className() const override { return QStringLiteral("NSMovieView"); }

    // The movie of the file; an empty path shows none. False when the file
    // is not a movie Qt can play (then none is shown).
    bool setMovieFile(const QString& path);
    bool hasMovie() const;
    // Plays from the first frame.
    void start();
    void stop();
    bool isPlaying() const;
    // How many times start() has run (a panel starts its movie each time it shows).
    int startCount() const { return m_starts; }

private:
    QLabel* label() const;
    std::unique_ptr<QMovie> m_movie;
    int m_starts = 0;
};

} // namespace platform
