// A marker is X, Y and Z: the residual and camera mask a TARGET row stores after them are no
// components of it (its statistics, filters and exports take three), whoever made the row. The
// signal table applies it to every row added and every row a workspace loads.
#pragma once

class CRow;

void KeepMarkerComponents(CRow& row);
