// The few functions of RTKLIB (the GNSS library) that the geometry tests compare against. Debian's
// librtklib-dev ships the library without its header, so they are declared here as RTKLIB's
// documentation gives them. Angles are radians, heights metres, except where noted.
#pragma once

extern "C" {

// Geodetic {lat, lon, h} (WGS-84) to ECEF and back.
void pos2ecef(const double* pos, double* r);
void ecef2pos(const double* r, double* pos);

// A local east-north-up vector at geodetic `pos` to ECEF, and an ECEF vector to east-north-up.
void enu2ecef(const double* pos, const double* e, double* r);
void ecef2enu(const double* pos, const double* r, double* e);

// Azimuth and elevation {az, el} of the ECEF unit vector `e` seen from geodetic `pos`; returns
// the elevation. The azimuth is in [0, 2 pi).
double satazel(const double* pos, const double* e, double* azel);

// Single-layer mapping factor with RTKLIB's own constants: Earth radius RE_WGS84 = 6378.137 km,
// shell height HION = 350 km, receiver radius RE_WGS84 + pos[2].
double ionmapf(const double* pos, const double* azel);

// Pierce point {lat, lon} of the line of sight on a shell of height `hion` (km) above a sphere of
// radius `re` (km), the receiver on that sphere (pos[2] unused); returns the slant factor. The
// longitude is not normalised.
double ionppp(const double* pos, const double* azel, double re, double hion, double* posp);
}
