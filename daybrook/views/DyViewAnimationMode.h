#pragma once

// The transition a page or cell change plays.
enum DyViewAnimationMode : int {
    DyNoAnimation = 0,
    // To an earlier page, horizontally: the old page leaves to the right.
    DyMoveLeft = 1,
    // To a later page, horizontally: the old page leaves to the left.
    DyMoveRight = 2,
    // To an earlier page, vertically: the old page leaves downwards.
    DyMoveUp = 3,
    // To a later page, vertically: the old page leaves upwards.
    DyMoveDown = 4,
    // Another page type: the pictures follow the page's frame with the window.
    DyMoveWindow = 5,
    // The day cells of the same page take new places: cross-fading pictures.
    DyFadeView = 6,
};
