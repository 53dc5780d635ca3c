// Build settings, fixed when the page is bundled (see the README's settings section).

export interface BuildConfig {
  /** USGS web host: real-time feeds and the FDSN event query. */
  usgsHost: string;
  /** EMSC FDSN event host. */
  emscHost: string;
  /** Host of the EMSC public event pages that supplemental quakes link to. */
  emscEventPageHost: string;
  /** NASA EONET host. */
  eonetHost: string;
  /** Full address of the usage-count endpoint; empty sends nothing. */
  statsEndpoint: string;
  /** Address behind the support panel's donation button. */
  donationUrl: string;
  /** The application's version: the CMake project's, which the host's updater compares. */
  appVersion: string;
}

declare const __BUILD_CONFIG__: BuildConfig;

export const BUILD_CONFIG: BuildConfig = __BUILD_CONFIG__;
