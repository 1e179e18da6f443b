// Two-state Kalman filter (value and rate, constant-velocity model) over measured pairs.
#pragma once

// measurements and output hold n pairs (value, rate). Process and measurement noise are both
// diag(sigma0^2, sigma1^2). Output pair 0 is the first measurement; each later pair is the filtered
// state. With zero noise the measurements are passed through.
void KalmanSmooth2(float* output, int n, float dt, const float* measurements, float sigma0, float sigma1);
